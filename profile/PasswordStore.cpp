/*
 * Keeps the project's password, and one password per catalogue record, in the Secret Service
 * keyring through libsecret. Entries are named by the UUID in the id file of the data directory
 * or, while that file is absent, by the canonical path of the data directory's project. The first
 * store under a fresh identifier clears the path-named entry. Blocking calls run each libsecret
 * request on a private main context bounded by a timeout. LookupAsync and StoreAsync answer from
 * the main loop and share an Async state whose destruction tells a late answer that the store is
 * gone.
 */
#include "profile/PasswordStore.h"

#include <gio/gio.h>
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "text/GlibPtr.h"
#include "text/WholeFile.h"

namespace tarvik {
namespace {

const SecretSchema* Schema() {
  // Each call sets only one of project and id (see Key). With SECRET_SCHEMA_NONE, libsecret also
  // matches on the schema name, and that match keeps these entries apart from RecordSchema's.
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

// A catalogue's own password: a schema apart, so that a lookup of the project's password, which
// matches every entry holding its attributes, never finds one of these.
const SecretSchema* RecordSchema() {
  static const SecretSchema schema = {"org.tarvik.CataloguePassword",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"project", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"id", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"record", SECRET_SCHEMA_ATTRIBUTE_STRING},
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

// Deleter for a timeout source: it detaches the source from its context so it can no longer fire,
// then drops the reference held here.
struct SourceDestroy {
  void operator()(GSource* s) const {
    g_source_destroy(s);
    g_source_unref(s);
  }
};
using ResultPtr = GObjectPtr<GAsyncResult>;

// Filled in by OnDone. It is shared between RunBounded and the heap copy passed to the call, so
// the one that finishes last frees it.
struct CallState {
  ResultPtr result;
  bool done = false;
};

// Takes ownership of the heap shared_ptr made in RunBounded. It takes its own reference to the
// result so the result outlives this callback.
void OnDone(GObject*, GAsyncResult* result, gpointer data) {
  // The state is shared so that a late answer, after the caller gave up, still lands safely.
  std::unique_ptr<std::shared_ptr<CallState>> state(static_cast<std::shared_ptr<CallState>*>(data));
  (*state)->result.reset(G_ASYNC_RESULT(g_object_ref(result)));
  (*state)->done = true;
}

// The first deadline: the cancellation makes the call answer with G_IO_ERROR_CANCELLED, and Reason
// reports that as running out of time.
gboolean CancelCall(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

// The second deadline, 2 s after the first: it ends the wait loop even when the cancelled call
// never answers.
gboolean GiveUp(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

using Starter = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// Runs one asynchronous libsecret call on a private main context until it answers. The timeout
// cancels it (which also dismisses a keyring prompt); should even the cancellation not be
// answered, the call is abandoned a little later and nullptr returned.
ResultPtr RunBounded(const Starter& start, int timeoutMs) {
  // While this context is the thread default, libsecret calls started here deliver their callbacks
  // to it, so the wait below runs only this call's sources.
  std::unique_ptr<GMainContext, GlibFree<g_main_context_unref>> context(g_main_context_new());
  g_main_context_push_thread_default(context.get());
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  auto state = std::make_shared<CallState>();
  bool gaveUp = false;
  // With timeoutMs 5000, the call is cancelled at 5 s and abandoned at 7 s.
  std::unique_ptr<GSource, SourceDestroy> timeout(g_timeout_source_new(timeoutMs));
  g_source_set_callback(timeout.get(), CancelCall, cancellable.get(), nullptr);
  g_source_attach(timeout.get(), context.get());
  std::unique_ptr<GSource, SourceDestroy> limit(g_timeout_source_new(timeoutMs + 2000));
  g_source_set_callback(limit.get(), GiveUp, &gaveUp, nullptr);
  g_source_attach(limit.get(), context.get());

  // OnDone deletes this heap shared_ptr. If the call never answers, the pointer stays with
  // libsecret and keeps the state alive after this frame returns.
  start(cancellable.get(), OnDone, new std::shared_ptr<CallState>(state));
  while (!state->done && !gaveUp) g_main_context_iteration(context.get(), TRUE);

  // Both sources are destroyed before the context is popped, so neither can fire later.
  // state->result is still null when the call was abandoned.
  timeout.reset();
  limit.reset();
  g_main_context_pop_thread_default(context.get());
  return std::move(state->result);
}

// Why the keyring refused, for the user: in the program's words where the cause is known, else
// the Secret Service's own words, quoted.
std::string Described(GError* error) {
  // D-Bus could not find the service or start it.
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_FAILED) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND)) {
    return "в системе не запущена служба хранилища паролей (Secret Service: «Связка ключей» "
           "GNOME, KWallet или KeePassXC)";
  }
  if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED))
    return "хранилище паролей заперто, и его не разблокировали";
  if (g_error_matches(error, SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT))
    return "в хранилище паролей нет связки ключей, куда записать пароль";
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return "запрос к хранилищу паролей отменён";
  if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return "хранилище паролей не ответило";
  }
  // Strips the remote D-Bus error name from the message, so the quoted text is only the service's
  // own words.
  g_dbus_error_strip_remote_error(error);
  // Any remaining I/O error, or a lost or missing bus connection, is treated as a transport
  // problem.
  if (error->domain == G_IO_ERROR || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_SERVER) ||
      g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_DISCONNECTED)) {
    return std::string("нет связи с хранилищем паролей через сеанс D-Bus (система сообщила: «") +
           error->message + "»)";
  }
  return std::string("хранилище паролей ответило ошибкой: «") + error->message + "»";
}

// The reason of a call bounded in time: one that ran out of time was cancelled by it.
std::string Reason(GError* error, int timeoutMs) {
  // No error at all means the call was abandoned at the second deadline; that and a cancellation
  // both mean time ran out. The seconds round up, so 2500 ms gives 3.
  if (!error || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return "хранилище не ответило за " + std::to_string((timeoutMs + 999) / 1000) + " с";
  }
  return Described(error);
}

// Turns dataDir/project into an absolute, weakly canonical path, so one directory reached by
// different names maps to one key. A failed step falls back to the earlier form, normalised
// lexically.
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
  const char* name = nullptr;
  std::string value;
};

// A table with one attribute whose keys and values it owns; g_free releases them when the table is
// freed.
GHashTable* Attributes(const Key& key) {
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(table, g_strdup(key.name), g_strdup(key.value.c_str()));
  return table;
}
using AttributesPtr = std::unique_ptr<GHashTable, GlibFree<g_hash_table_unref>>;

// The same key plus the record number as decimal text: record 42 adds {"record", "42"}.
GHashTable* RecordAttributes(const Key& key, std::uint64_t record) {
  GHashTable* table = Attributes(key);
  g_hash_table_insert(table, g_strdup("record"), g_strdup(std::to_string(record).c_str()));
  return table;
}

}  // namespace

// Shared with the calls in flight, so that an answer after the store is gone finds it expired.
struct PasswordStore::Async {
  // Only the destructor cancels it. Every asynchronous call shares it, so that one cancellation
  // reaches every call in flight.
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  // StartStore sets it and the store's answer clears it; while it is set, StoreAsync queues the
  // request instead of starting it.
  bool storing = false;  // a store is in flight
  // The newest store asked for meanwhile: it starts once the one in flight has answered, so that
  // the keyring ends with the latest password. (Cancelling the older one is no way: libsecret
  // shares its connection's set-up between calls, and the cancellation would reach the newer.)
  struct Queued {
    Glib::ustring password;
    std::function<void(const std::string&)> done;
  };
  // One slot: a further StoreAsync replaces the waiting request, and the replaced request's done
  // is never called.
  std::optional<Queued> next;
};

// Where a store goes. migrating is true for the first store under a freshly made identifier, after
// which the path-named entry is cleared.
struct PasswordStore::StoreKey {
  Key key;
  bool migrating = false;
};

namespace {

// Made on the heap for one lookup, handed to libsecret and deleted in OnLookedUp. owner is a weak
// reference to Async, and cancellable is not owned here.
struct PendingLookup {
  std::weak_ptr<void> owner;
  GCancellable* cancellable;
  Key key;
  std::function<void(const PasswordLookup&)> done;
};

// With no password and no error (no such entry), answer stays as default-constructed.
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
    answer.reason = Described(error.get());
  }
  // Checked after the password was copied and freed, so a lookup that answers after the store was
  // destroyed is dropped without leaking.
  if (call->owner.expired()) return;
  if (error) {
    std::cerr << "tarvik: cannot read the project password from the keyring: " << answer.reason
              << std::endl;
  }
  call->done(answer);
}

// Answers from the main loop like any other answer, never from inside the call; not at all once
// `owner` is gone.
void PostAnswer(std::weak_ptr<void> owner, std::function<void()> answer) {
  // The idle source owns this wrapper. Its destroy notify deletes the wrapper after its single
  // run, or without a run if the source is removed first.
  auto call = new std::function<void()>([owner = std::move(owner), answer = std::move(answer)] {
    if (!owner.expired()) answer();
  });
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      call, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

struct PendingStore {
  // done gets nullptr on success and the error otherwise; PendingStore owns neither.
  std::function<void(GError*)> done;  // nullptr: stored
};

void OnStored(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingStore> call(static_cast<PendingStore*>(data));
  GError* rawError = nullptr;
  const bool stored = secret_password_store_finish(result, &rawError);
  GErrorPtr error(rawError);
  // A FALSE result with no error becomes a protocol error, so done always gets a reason.
  if (!stored && !error) {
    error.reset(g_error_new_literal(SECRET_ERROR, SECRET_ERROR_PROTOCOL, "no answer"));
  }
  call->done(stored ? nullptr : error.get());
}

// Clearing the old path-named entry after a migration is best effort, so its error is dropped.
void OnClearedQuietly(GObject*, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  secret_password_clear_finish(result, &error);
  if (error) g_error_free(error);
}

// Returns an empty string when the id file does not exist. Other read failures, and a first line
// that is not a valid UUID, throw.
std::string ReadIdFile(const std::string& path) {
  WholeFile file;
  switch (file.ReadFrom(path, 4096)) {
    case WholeFile::Read::kOk:
      break;
    case WholeFile::Read::kCannotOpen:
      // Only a file that does not exist means there is no identifier yet; any other open failure
      // falls through to the error.
      if (errno == ENOENT) return {};
      [[fallthrough]];
    default:
      throw std::runtime_error(std::string("не читается файл ") + PasswordStore::kIdFile);
  }
  // Only the first line counts: a trailing newline, CRLF or not, is cut off before the check.
  std::string id(file.View().substr(0, file.View().find_first_of("\r\n")));
  if (!g_uuid_string_is_valid(id.c_str()))
    throw std::runtime_error(std::string("испорчен файл ") + PasswordStore::kIdFile);
  return id;
}

}  // namespace

// An empty dataDir means the current directory. project_ is computed once here, so the path key
// does not change later in the store's life.
PasswordStore::PasswordStore(const std::string& dataDir, int timeoutMs)
    : dataDir_(dataDir.empty() ? "." : dataDir),
      project_(CanonicalProject(dataDir_)),
      timeoutMs_(timeoutMs),
      async_(std::make_shared<Async>()) {}

PasswordStore::~PasswordStore() {
  // Dismisses a keyring prompt still on the screen; the answer then finds the store gone.
  g_cancellable_cancel(async_->cancellable.get());
}

// The file is read again on every call, so an identifier that PrepareStore writes is seen by the
// next call at once.
std::string PasswordStore::ReadId() const { return ReadIdFile(dataDir_ + "/" + kIdFile); }

void PasswordStore::LookupAsync(std::function<void(const PasswordLookup&)> done) {
  auto call = std::make_unique<PendingLookup>();
  call->owner = async_;
  call->cancellable = async_->cancellable.get();
  call->done = std::move(done);
  try {
    // A missing file gives the path key. An unreadable or damaged file is answered as a failure,
    // like any keyring error.
    const std::string id = ReadId();
    call->key = id.empty() ? Key{"project", project_} : Key{"id", id};
  } catch (const std::runtime_error& e) {
    PasswordLookup failed{PasswordLookup::Outcome::kFailed, {}, e.what()};
    // Posted rather than called, so done never runs inside LookupAsync and is skipped if the store
    // is destroyed first.
    PostAnswer(async_, [failed, done = std::move(call->done)] { done(failed); });
    return;
  }
  AttributesPtr attributes(Attributes(call->key));
  // Read before release(), which leaves call empty.
  GCancellable* cancellable = call->cancellable;
  secret_password_lookupv(Schema(), attributes.get(), cancellable, OnLookedUp, call.release());
}

// One lookup within the time-out; throws `failure` and the reason when the keyring fails.
static std::optional<Glib::ustring> LookupBounded(const SecretSchema* schema,
                                                  GHashTable* attributes, int timeoutMs,
                                                  const char* failure) {
  // A null result means the call was abandoned at the second deadline, so there is nothing to
  // finish.
  ResultPtr result =
      RunBounded([&](GCancellable* c, GAsyncReadyCallback cb,
                     gpointer data) { secret_password_lookupv(schema, attributes, c, cb, data); },
                 timeoutMs);
  GError* rawError = nullptr;
  gchar* password = result ? secret_password_lookup_finish(result.get(), &rawError) : nullptr;
  GErrorPtr error(rawError);
  // A missing result or any error throws. A clean answer with no password gives an empty optional:
  // no such entry.
  if (!result || error) throw std::runtime_error(failure + Reason(error.get(), timeoutMs));
  if (!password) return std::nullopt;
  Glib::ustring text(password);
  secret_password_free(password);
  return text;
}

std::optional<Glib::ustring> PasswordStore::Lookup() {
  const std::string id = ReadId();
  const Key key = id.empty() ? Key{"project", project_} : Key{"id", id};
  AttributesPtr attributes(Attributes(key));
  return LookupBounded(Schema(), attributes.get(), timeoutMs_,
                       "Не удалось прочитать пароль из хранилища паролей: ");
}

// Makes the identifier on first need: a random UUID is written to the id file, and migrating tells
// the caller to clear the path-named entry once the new one is stored.
PasswordStore::StoreKey PasswordStore::PrepareStore() {
  std::string id = ReadId();
  bool migrating = id.empty();
  if (migrating) {
    GCharPtr fresh(g_uuid_string_random());
    id = fresh.get();
    if (WholeFile::Replace(dataDir_ + "/" + kIdFile, id + "\n") != WholeFile::Write::kOk) {
      // Without the directory project there is nowhere to keep an identifier: the path names
      // the entry, as before identifiers.
      struct stat st;
      // A failed write is an error only when the project directory exists. Otherwise the store
      // falls back to the path key and nothing is migrated.
      if (::stat((dataDir_ + "/project").c_str(), &st) == 0)
        throw std::runtime_error(std::string("не записан файл ") + kIdFile);
      id.clear();
      migrating = false;
    }
  }
  return {id.empty() ? Key{"project", project_} : Key{"id", id}, migrating};
}

namespace {
const char kStoreFailed[] = "Не удалось сохранить пароль в хранилище паролей: ";
}

// Blocking store that throws on any failure. The path entry is cleared only after the new entry
// was stored, so a failure never leaves the password under neither name.
void PasswordStore::Store(const Glib::ustring& password) {
  StoreKey target;
  try {
    target = PrepareStore();
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(kStoreFailed + std::string(e.what()));
  }
  const std::string label = "Tarvik: пароль проекта " + project_;
  AttributesPtr attributes(Attributes(target.key));
  ResultPtr result = RunBounded(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_storev(Schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                               password.c_str(), c, cb, data);
      },
      timeoutMs_);
  GError* rawError = nullptr;
  const bool stored = result && secret_password_store_finish(result.get(), &rawError);
  GErrorPtr error(rawError);
  if (!stored) throw std::runtime_error(kStoreFailed + Reason(error.get(), timeoutMs_));
  // The entry under the old name would otherwise be found by a new directory at this path.
  if (target.migrating) ClearKey("project", project_, false);
}

void PasswordStore::StoreAsync(const Glib::ustring& password,
                               std::function<void(const std::string&)> done) {
  // One store at a time: a request made while one is in flight waits, and replaces any earlier
  // waiting request.
  if (async_->storing) {
    async_->next = Async::Queued{password, std::move(done)};
    return;
  }
  StartStore(password, std::move(done));
}

void PasswordStore::StartStore(const Glib::ustring& password,
                               std::function<void(const std::string&)> done) {
  StoreKey target;
  try {
    target = PrepareStore();
  } catch (const std::runtime_error& e) {
    // A PrepareStore failure is posted and storing stays false, so a later StoreAsync starts at
    // once.
    PostAnswer(async_, [failure = kStoreFailed + std::string(e.what()), done = std::move(done)] {
      done(failure);
    });
    return;
  }
  async_->storing = true;
  auto call = std::make_unique<PendingStore>();
  // The answer reaches Async through a weak reference; once the store is destroyed, lock fails and
  // nothing else runs, done included.
  call->done = [this, owner = std::weak_ptr<Async>(async_), target,
                done = std::move(done)](GError* error) {
    const auto async = owner.lock();
    if (!async) return;
    async->storing = false;
    // The path entry is cleared without waiting, under the shared cancellable, so destroying the
    // store also cancels this clear.
    if (!error && target.migrating) {
      // The entry under the old name would otherwise be found by a new directory at this path.
      AttributesPtr old(Attributes({"project", project_}));
      secret_password_clearv(Schema(), old.get(), async->cancellable.get(), OnClearedQuietly,
                             nullptr);
    }
    // The queued request starts only once this one has answered, whatever the outcome, and this
    // request's success or error is never reported.
    if (async->next) {
      // Superseded: only the newest store answers.
      Async::Queued next = std::move(*async->next);
      async->next.reset();
      StartStore(next.password, std::move(next.done));
      return;
    }
    // An empty text tells done the password was stored.
    if (!error) {
      done("");
      return;
    }
    const std::string reason = Described(error);
    std::cerr << "tarvik: cannot store the project password in the keyring: " << reason
              << std::endl;
    done(kStoreFailed + reason);
  };
  const std::string label = "Tarvik: пароль проекта " + project_;
  AttributesPtr attributes(Attributes(target.key));
  secret_password_storev(Schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                         password.c_str(), async_->cancellable.get(), OnStored, call.release());
}

// Clears the identifier-named entry first and then the path-named one. The first failure throws,
// and the entries after it stay.
void PasswordStore::Clear() {
  const std::string id = ReadId();
  if (!id.empty()) ClearKey("id", id, true);
  ClearKey("project", project_, true);
}

// With mustSucceed false the clear is best effort: a timeout or an error is ignored, as after a
// migration.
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

// Catalogue passwords are keyed by the identifier. Before one is stored, the identifier is made;
// Store moves the project's password under it and clears the path entry, and without such a
// password only the identifier is made.
void PasswordStore::StoreRecord(std::uint64_t record, const Glib::ustring& password) {
  if (ReadId().empty()) {
    // The identifier is made now; the project's password, under the path until then, moves to
    // it, or a later lookup by the identifier would miss it.
    if (const auto project = Lookup()) {
      // Lookup and Store may throw; either way the record is not written.
      Store(*project);
    } else {
      try {
        PrepareStore();
      } catch (const std::runtime_error& e) {
        throw std::runtime_error(kStoreFailed + std::string(e.what()));
      }
    }
  }
  // Read again after any migration. It is still empty only when PrepareStore fell back to the path
  // because the project directory is missing.
  const std::string id = ReadId();
  const Key key = id.empty() ? Key{"project", project_} : Key{"id", id};
  // Record 7 of a project at /data/project gives "Tarvik: пароль каталога (запись 7) проекта
  // /data/project".
  const std::string label =
      "Tarvik: пароль каталога (запись " + std::to_string(record) + ") проекта " + project_;
  AttributesPtr attributes(RecordAttributes(key, record));
  ResultPtr result = RunBounded(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_storev(RecordSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                               label.c_str(), password.c_str(), c, cb, data);
      },
      timeoutMs_);
  GError* rawError = nullptr;
  const bool stored = result && secret_password_store_finish(result.get(), &rawError);
  GErrorPtr error(rawError);
  if (!stored) throw std::runtime_error(kStoreFailed + Reason(error.get(), timeoutMs_));
}

// Uses the same key rule as StoreRecord. A missing entry gives an empty optional; errors and
// timeouts throw.
std::optional<Glib::ustring> PasswordStore::LookupRecord(std::uint64_t record) {
  const std::string id = ReadId();
  AttributesPtr attributes(
      RecordAttributes(id.empty() ? Key{"project", project_} : Key{"id", id}, record));
  return LookupBounded(RecordSchema(), attributes.get(), timeoutMs_,
                       "Не удалось прочитать пароль каталога из хранилища паролей: ");
}

// Unlike a best-effort ClearKey, any failure here, a timeout included, throws.
void PasswordStore::ClearRecord(std::uint64_t record) {
  const std::string id = ReadId();
  AttributesPtr attributes(
      RecordAttributes(id.empty() ? Key{"project", project_} : Key{"id", id}, record));
  ResultPtr result = RunBounded(
      [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
        secret_password_clearv(RecordSchema(), attributes.get(), c, cb, data);
      },
      timeoutMs_);
  GError* rawError = nullptr;
  if (result) secret_password_clear_finish(result.get(), &rawError);
  GErrorPtr error(rawError);
  if (!result || error) {
    throw std::runtime_error("Не удалось удалить пароль каталога из хранилища паролей: " +
                             Reason(error.get(), timeoutMs_));
  }
}

}  // namespace tarvik
