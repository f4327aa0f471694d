/*
 * Runs a minimal Secret Service on a D-Bus bus, from a thread with its own GLib main context, so a
 * test can block in a lookup while the service answers. The constructor starts that thread, which
 * calls Run to connect, register three objects and claim org.freedesktop.secrets. It then reports
 * success or the error text through a promise and enters the loop. Answer runs on that thread for
 * every call. It counts the call, returns the set failure if there is one, and otherwise serves
 * OpenSession, a delayed SearchItems and GetSecrets. The destructor quits the loop through its own
 * context and joins the thread.
 */
#include "tests/support/FakeSecretService.h"

#include <gio/gio.h>

#include <future>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tarvik::test {
namespace {

// Run registers node->interfaces[i] at paths[i], so the order Service, Collection, Item here must
// match the order of its path array.
const char* const kIntrospection = R"xml(
<node>
  <interface name="org.freedesktop.Secret.Service">
    <method name="OpenSession">
      <arg name="algorithm" type="s" direction="in"/>
      <arg name="input" type="v" direction="in"/>
      <arg name="output" type="v" direction="out"/>
      <arg name="result" type="o" direction="out"/>
    </method>
    <method name="SearchItems">
      <arg name="attributes" type="a{ss}" direction="in"/>
      <arg name="unlocked" type="ao" direction="out"/>
      <arg name="locked" type="ao" direction="out"/>
    </method>
    <method name="GetSecrets">
      <arg name="items" type="ao" direction="in"/>
      <arg name="session" type="o" direction="in"/>
      <arg name="secrets" type="a{o(oayays)}" direction="out"/>
    </method>
    <method name="Unlock">
      <arg name="objects" type="ao" direction="in"/>
      <arg name="unlocked" type="ao" direction="out"/>
      <arg name="prompt" type="o" direction="out"/>
    </method>
    <method name="ReadAlias">
      <arg name="name" type="s" direction="in"/>
      <arg name="collection" type="o" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.Secret.Collection">
    <method name="CreateItem">
      <arg name="properties" type="a{sv}" direction="in"/>
      <arg name="secret" type="(oayays)" direction="in"/>
      <arg name="replace" type="b" direction="in"/>
      <arg name="item" type="o" direction="out"/>
      <arg name="prompt" type="o" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.Secret.Item">
    <method name="Delete">
      <arg name="prompt" type="o" direction="out"/>
    </method>
  </interface>
</node>)xml";

const char* const kSession = "/org/freedesktop/secrets/session/s1";
const char* const kItem = "/org/freedesktop/secrets/collection/login/i1";

// Holds one SearchItems invocation and its reply until the timer fires. The timer callback returns
// the reply, drops it and deletes this record.
struct Late {
  GDBusMethodInvocation* invocation;
  GVariant* reply;
};

}  // namespace

FakeSecretService::FakeSecretService(const std::string& address, std::string secret)
    : secret_(std::move(secret)) {
  // The promise carries an empty string on success or the exception's message, so a failure in Run
  // surfaces as a runtime_error thrown from this constructor. The thread uses started only up to
  // set_value.
  std::promise<std::string> started;
  auto ready = started.get_future();
  thread_ = std::thread([this, address, &started] {
    try {
      Run(address);
      started.set_value("");
    } catch (const std::exception& e) {
      started.set_value(e.what());
      // On failure the thread ends without running the loop. The constructor joins it and then
      // throws.
      return;
    }
    // Blocks until the destructor quits the loop, then unregisters and closes on this thread,
    // whose context the registrations dispatch into.
    g_main_loop_run(loop_);
    for (guint id : registrations_) g_dbus_connection_unregister_object(connection_, id);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
    g_main_context_pop_thread_default(context_);
  });
  const std::string failure = ready.get();
  if (!failure.empty()) {
    thread_.join();
    throw std::runtime_error(failure);
  }
}

FakeSecretService::~FakeSecretService() {
  if (loop_) {
    // While the loop runs, the service thread owns context_, so the quit is queued there and runs
    // inside the loop's own dispatch.
    g_main_context_invoke(
        context_,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
  }
  // Joined before the unrefs, so the thread no longer touches loop_ or context_ when they go.
  if (thread_.joinable()) thread_.join();
  if (loop_) g_main_loop_unref(loop_);
  if (context_) g_main_context_unref(context_);
}

void FakeSecretService::Run(const std::string& address) {
  context_ = g_main_context_new();
  // Made the thread default before the connection is created and the objects are registered, so
  // their method calls are dispatched in this context, the one that loop_ runs.
  g_main_context_push_thread_default(context_);
  loop_ = g_main_loop_new(context_, FALSE);
  GError* error = nullptr;
  // The two flags make this a client of the bus at address, which authenticates and registers with
  // the bus, instead of a connection to the session bus.
  GDBusConnection* connection = connection_ = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!connection) throw std::runtime_error(std::string("no bus: ") + error->message);
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  if (!node) throw std::runtime_error(error->message);
  // Only method calls are handled, and no property getters or setters.
  static const GDBusInterfaceVTable vtable = {OnMethodCall, nullptr, nullptr, {nullptr}};
  // These are paired with the interfaces by index: Service at the root, Collection at the default
  // alias and Item at kItem.
  const char* paths[] = {"/org/freedesktop/secrets", "/org/freedesktop/secrets/aliases/default",
                         kItem};
  for (int i = 0; i < 3; ++i) {
    const guint id = g_dbus_connection_register_object(connection, paths[i], node->interfaces[i],
                                                       &vtable, this, nullptr, &error);
    if (!id) throw std::runtime_error(error->message);
    registrations_.push_back(id);
  }
  g_dbus_node_info_unref(node);
  // Claims the well-known name synchronously, before the loop starts, so clients that address the
  // Secret Service reach these objects.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 0u), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (!reply) throw std::runtime_error(error->message);
  g_variant_unref(reply);
}

void FakeSecretService::SetFailure(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  failure_ = message;
}

int FakeSecretService::Calls(const std::string& method) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = calls_.find(method);
  return it == calls_.end() ? 0 : it->second;
}

void FakeSecretService::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* method, GVariant* parameters,
                                     GDBusMethodInvocation* invocation, gpointer self) {
  // self is the this pointer passed at registration.
  static_cast<FakeSecretService*>(self)->Answer(method, parameters, invocation);
}

void FakeSecretService::Answer(const std::string& method, GVariant* parameters,
                               GDBusMethodInvocation* invocation) {
  std::string failure;
  {
    // SetFailure and Calls run on the test's thread, so the count and the failure are handled
    // under the lock. The failure is copied out so that no reply is sent while the lock is held.
    std::lock_guard<std::mutex> lock(mutex_);
    ++calls_[method];
    failure = failure_;
  }
  // The call was already counted, so refused calls, OpenSession among them, still show up in
  // Calls.
  if (!failure.empty()) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                               failure.c_str());
    return;
  }
  if (method == "OpenSession") {
    const gchar* algorithm = nullptr;
    // "&s" borrows the string from parameters without copying it.
    g_variant_get_child(parameters, 0, "&s", &algorithm);
    if (std::string(algorithm) != "plain") {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.NotSupported", "only plain sessions here");
      return;
    }
    // A plain session needs no key exchange: the output is an empty string and the session path is
    // always kSession.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(vo)", g_variant_new_string(""), kSession));
  } else if (method == "SearchItems") {
    // Each search finds the one item, unlocked, whatever attributes were asked for.
    const char* items[] = {kItem, nullptr};
    const char* none[] = {nullptr};
    GVariant* reply = g_variant_new("(^ao^ao)", items, none);
    // Sinking the floating reference keeps the reply alive until the timer fires, and the callback
    // drops that reference after returning it.
    g_variant_ref_sink(reply);
    auto* late = new Late{invocation, reply};
    g_object_ref(invocation);
    // The delay is read when the call arrives. A delay of 0 still goes through a timer, so the
    // reply always leaves on a later loop iteration.
    GSource* timer = g_timeout_source_new(static_cast<guint>(delayMs_.load()));
    g_source_set_callback(
        timer,
        [](gpointer data) {
          auto* l = static_cast<Late*>(data);
          g_dbus_method_invocation_return_value(l->invocation, l->reply);
          g_variant_unref(l->reply);
          delete l;
          return G_SOURCE_REMOVE;
        },
        late, nullptr);
    // This runs on the service thread, so attaching to context_ makes the timer fire in the
    // running loop.
    g_source_attach(timer, context_);
    g_source_unref(timer);
  } else if (method == "GetSecrets") {
    GVariantBuilder secrets;
    g_variant_builder_init(&secrets, G_VARIANT_TYPE("a{o(oayays)}"));
    // The secret goes back as raw bytes with empty parameters, as a plain session carries it,
    // under the content type text/plain.
    GVariant* value = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, secret_.data(), secret_.size(),
                                                sizeof(char));
    GVariant* noParameters = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, sizeof(char));
    // The map holds only kItem, whichever items the caller listed.
    g_variant_builder_add(&secrets, "{o(o@ay@ays)}", kItem, kSession, noParameters, value,
                          "text/plain");
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{o(oayays)})", &secrets));
  } else {
    // Unlock, ReadAlias, CreateItem and Delete all end here, counted and refused.
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                               "this test keyring keeps its one item as it is");
  }
}

}  // namespace tarvik::test
