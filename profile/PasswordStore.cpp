#include "profile/PasswordStore.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "text/GlibPtr.h"
#include "text/WholeFile.h"

namespace tarvik {
namespace {

const SecretSchema* Schema() {
  static const SecretSchema schema = {"org.tarvik.ProjectPassword",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"project", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"id", SECRET_SCHEMA_ATTRIBUTE_STRING},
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

// The attributes that name one entry: {"id", id} or, for entries stored before identifiers,
// {"project", path}.
struct Key {
  const char* name;
  std::string value;
};

GHashTable* Attributes(const Key& key) {
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(table, g_strdup(key.name), g_strdup(key.value.c_str()));
  return table;
}
using AttributesPtr = std::unique_ptr<GHashTable, GlibFree<g_hash_table_unref>>;

}  // namespace

// Shared with the calls in flight, so that an answer after the store is gone finds it expired.
struct PasswordStore::Async {
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
};

namespace {

struct PendingLookup {
  std::weak_ptr<void> owner;
  GCancellable* cancellable;
  Key key;
  std::function<void(const PasswordLookup&)> done;
};

void OnLookedUp(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingLookup> call(static_cast<PendingLookup*>(data));
  GError* rawError = nullptr;
  gchar* password = secret_password_lookup_finish(result, &rawError);
  GErrorPtr error(rawError);
  PasswordLookup answer;
  if (password) {
    answer.outcome = PasswordLookup::Outcome::kFound;
    answer.password = password;
    secret_password_free(password);
  } else if (error) {
    answer.outcome = PasswordLookup::Outcome::kFailed;
    g_dbus_error_strip_remote_error(error.get());
    answer.reason = error->message;
  }
  if (call->owner.expired()) return;
  if (error) {
    std::cerr << "tarvik: cannot read the project password from the keyring: " << answer.reason
              << std::endl;
  }
  call->done(answer);
}

std::string ReadIdFile(const std::string& path) {
  WholeFile file;
  switch (file.ReadFrom(path, 4096)) {
    case WholeFile::Read::kOk:
      break;
    case WholeFile::Read::kCannotOpen:
      if (errno == ENOENT) return {};
      [[fallthrough]];
    default:
      throw std::runtime_error(std::string("не читается файл ") + PasswordStore::kIdFile);
  }
  std::string id(file.View().substr(0, file.View().find_first_of("\r\n")));
  if (!g_uuid_string_is_valid(id.c_str()))
    throw std::runtime_error(std::string("испорчен файл ") + PasswordStore::kIdFile);
  return id;
}

}  // namespace

PasswordStore::PasswordStore(const std::string& dataDir, int timeoutMs)
    : dataDir_(dataDir.empty() ? "." : dataDir),
      project_(CanonicalProject(dataDir_)),
      timeoutMs_(timeoutMs),
      async_(std::make_shared<Async>()) {}

PasswordStore::~PasswordStore() {
  // Dismisses a keyring prompt still on the screen; the answer then finds the store gone.
  g_cancellable_cancel(async_->cancellable.get());
}

std::string PasswordStore::ReadId() const { return ReadIdFile(dataDir_ + "/" + kIdFile); }

void PasswordStore::LookupAsync(std::function<void(const PasswordLookup&)> done) {
  auto call = std::make_unique<PendingLookup>();
  call->owner = async_;
  call->cancellable = async_->cancellable.get();
  call->done = std::move(done);
  try {
    const std::string id = ReadId();
    call->key = id.empty() ? Key{"project", project_} : Key{"id", id};
  } catch (const std::runtime_error& e) {
    PasswordLookup failed{PasswordLookup::Outcome::kFailed, {}, e.what()};
    // Answered from the main loop like any other, never from inside the call.
    auto answer = std::make_shared<std::function<void()>>(
        [owner = std::weak_ptr<void>(async_), failed, done = std::move(call->done)] {
          if (!owner.expired()) done(failed);
        });
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
          (**static_cast<std::shared_ptr<std::function<void()>>*>(data))();
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<std::function<void()>>(answer),
        [](gpointer data) { delete static_cast<std::shared_ptr<std::function<void()>>*>(data); });
    return;
  }
  AttributesPtr attributes(Attributes(call->key));
  GCancellable* cancellable = call->cancellable;
  secret_password_lookupv(Schema(), attributes.get(), cancellable, OnLookedUp, call.release());
}

std::optional<Glib::ustring> PasswordStore::Lookup() {
  const std::string id = ReadId();
  const Key key = id.empty() ? Key{"project", project_} : Key{"id", id};
  AttributesPtr attributes(Attributes(key));
  ResultPtr result = RunBounded(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_lookupv(Schema(), attributes.get(), c, cb, data);
      },
      timeoutMs_);
  GError* rawError = nullptr;
  gchar* password = result ? secret_password_lookup_finish(result.get(), &rawError) : nullptr;
  GErrorPtr error(rawError);
  if (!result || error) {
    throw std::runtime_error("Не удалось прочитать пароль из хранилища паролей: " +
                             Reason(error.get(), timeoutMs_));
  }
  if (!password) return std::nullopt;
  Glib::ustring text(password);
  secret_password_free(password);
  return text;
}

void PasswordStore::Store(const Glib::ustring& password) {
  const std::string failed = "Не удалось сохранить пароль в хранилище паролей: ";
  std::string id;
  try {
    id = ReadId();
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(failed + e.what());
  }
  bool migrating = id.empty();
  if (migrating) {
    GCharPtr fresh(g_uuid_string_random());
    id = fresh.get();
    if (WholeFile::Replace(dataDir_ + "/" + kIdFile, id + "\n") != WholeFile::Write::kOk) {
      // Without the directory project there is nowhere to keep an identifier: the path names
      // the entry, as before identifiers.
      struct stat st;
      if (::stat((dataDir_ + "/project").c_str(), &st) == 0)
        throw std::runtime_error(failed + "не записан файл " + kIdFile);
      id.clear();
      migrating = false;
    }
  }
  const std::string label = "Tarvik: пароль проекта " + project_;
  AttributesPtr attributes(Attributes(id.empty() ? Key{"project", project_} : Key{"id", id}));
  ResultPtr result = RunBounded(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_storev(Schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                               password.c_str(), c, cb, data);
      },
      timeoutMs_);
  GError* rawError = nullptr;
  const bool stored = result && secret_password_store_finish(result.get(), &rawError);
  GErrorPtr error(rawError);
  if (!stored) throw std::runtime_error(failed + Reason(error.get(), timeoutMs_));
  // The entry under the old name would otherwise be found by a new directory at this path.
  if (migrating) ClearKey("project", project_, false);
}

void PasswordStore::Clear() {
  const std::string id = ReadId();
  if (!id.empty()) ClearKey("id", id, true);
  ClearKey("project", project_, true);
}

void PasswordStore::ClearKey(const char* name, const std::string& value, bool mustSucceed) {
  AttributesPtr attributes(Attributes({name, value}));
  ResultPtr result = RunBounded(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_clearv(Schema(), attributes.get(), c, cb, data);
      },
      timeoutMs_);
  GError* rawError = nullptr;
  if (result) secret_password_clear_finish(result.get(), &rawError);
  GErrorPtr error(rawError);
  if ((!result || error) && mustSucceed) {
    throw std::runtime_error("Не удалось удалить пароль из хранилища паролей: " +
                             Reason(error.get(), timeoutMs_));
  }
}

}  // namespace tarvik
