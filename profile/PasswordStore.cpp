#include "profile/PasswordStore.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "text/GlibPtr.h"

namespace tarvik {
namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {"org.tarvik.ProjectPassword",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"project", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

struct SourceDestroy {
  void operator()(GSource* s) const {
    g_source_destroy(s);
    g_source_unref(s);
  }
};
using ResultPtr = GObjectPtr<GAsyncResult>;

struct CallState {
  ResultPtr result;
  bool done = false;
};

void OnDone(GObject*, GAsyncResult* result, gpointer data) {
  // The state is shared so that a late answer, after the caller gave up, still lands safely.
  std::unique_ptr<std::shared_ptr<CallState>> state(static_cast<std::shared_ptr<CallState>*>(data));
  (*state)->result.reset(G_ASYNC_RESULT(g_object_ref(result)));
  (*state)->done = true;
}

gboolean CancelCall(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

gboolean GiveUp(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

using Starter = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// Runs one asynchronous libsecret call on a private main context until it answers. The timeout
// cancels it (which also dismisses a keyring prompt); should even the cancellation not be
// answered, the call is abandoned a little later and nullptr returned.
ResultPtr RunBounded(const Starter& start, int timeoutMs) {
  std::unique_ptr<GMainContext, GlibFree<g_main_context_unref>> context(g_main_context_new());
  g_main_context_push_thread_default(context.get());
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  auto state = std::make_shared<CallState>();
  bool gaveUp = false;
  std::unique_ptr<GSource, SourceDestroy> timeout(g_timeout_source_new(timeoutMs));
  g_source_set_callback(timeout.get(), CancelCall, cancellable.get(), nullptr);
  g_source_attach(timeout.get(), context.get());
  std::unique_ptr<GSource, SourceDestroy> limit(g_timeout_source_new(timeoutMs + 2000));
  g_source_set_callback(limit.get(), GiveUp, &gaveUp, nullptr);
  g_source_attach(limit.get(), context.get());

  start(cancellable.get(), OnDone, new std::shared_ptr<CallState>(state));
  while (!state->done && !gaveUp) g_main_context_iteration(context.get(), TRUE);

  timeout.reset();
  limit.reset();
  g_main_context_pop_thread_default(context.get());
  return std::move(state->result);
}

// The reason for the user, in the words of the Secret Service where it gave some.
std::string Reason(const GError* error, int timeoutMs) {
  if (!error || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return "хранилище не ответило за " + std::to_string((timeoutMs + 999) / 1000) + " с";
  }
  return error->message;
}

std::string CanonicalProject(const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(dataDir) / "project", ec);
  if (ec) path = fs::path(dataDir) / "project";
  fs::path canonical = fs::weakly_canonical(path, ec);
  return (ec ? path.lexically_normal() : canonical).string();
}

}  // namespace

PasswordStore::PasswordStore(const std::string& dataDir, int timeoutMs)
    : project_(CanonicalProject(dataDir)), timeoutMs_(timeoutMs) {}

std::optional<Glib::ustring> PasswordStore::Lookup() {
  ResultPtr result = RunBounded(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_lookup(Schema(), c, cb, data, "project", project_.c_str(), nullptr);
      },
      timeoutMs_);
  GError* rawError = nullptr;
  gchar* password = result ? secret_password_lookup_finish(result.get(), &rawError) : nullptr;
  GErrorPtr error(rawError);
  if (!result || error) {
    std::cerr << "tarvik: cannot read the project password from the keyring: "
              << Reason(error.get(), timeoutMs_) << std::endl;
    return std::nullopt;
  }
  if (!password) return std::nullopt;
  Glib::ustring text(password);
  secret_password_free(password);
  return text;
}

void PasswordStore::Store(const Glib::ustring& password) {
  const std::string label = "Tarvik: пароль проекта " + project_;
  ResultPtr result = RunBounded(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_store(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                              c, cb, data, "project", project_.c_str(), nullptr);
      },
      timeoutMs_);
  GError* rawError = nullptr;
  const bool stored = result && secret_password_store_finish(result.get(), &rawError);
  GErrorPtr error(rawError);
  if (!stored) {
    throw std::runtime_error("Не удалось сохранить пароль в хранилище паролей: " +
                             Reason(error.get(), timeoutMs_));
  }
}

void PasswordStore::Clear() {
  ResultPtr result = RunBounded(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_clear(Schema(), c, cb, data, "project", project_.c_str(), nullptr);
      },
      timeoutMs_);
  GError* rawError = nullptr;
  if (result) secret_password_clear_finish(result.get(), &rawError);
  GErrorPtr error(rawError);
  if (!result || error) {
    throw std::runtime_error("Не удалось удалить пароль из хранилища паролей: " +
                             Reason(error.get(), timeoutMs_));
  }
}

}  // namespace tarvik
