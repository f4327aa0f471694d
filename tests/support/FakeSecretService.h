#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gio/gio.h>

namespace tarvik::test {

// A Secret Service for the faults a real keyring cannot be made to show: one that answers late
// and one that answers every call with an error. It owns org.freedesktop.secrets on the bus at
// `address` from a thread of its own, keeps one item whose secret is `secret`, and speaks just
// enough of the protocol for a lookup (a plain session, SearchItems, GetSecrets). Every other
// method, a store or a delete included, is counted and refused.
class FakeSecretService {
 public:
  FakeSecretService(const std::string& address, std::string secret);
  ~FakeSecretService();
  FakeSecretService(const FakeSecretService&) = delete;
  FakeSecretService& operator=(const FakeSecretService&) = delete;

  // Each search is answered this much later.
  void SetDelayMs(int ms) { delayMs_ = ms; }
  // While set, every call gets the error org.freedesktop.DBus.Error.Failed with `message`.
  void SetFailure(const std::string& message);
  void ClearFailure() { SetFailure(""); }

  // How many calls of the method (by member name) came in so far.
  int Calls(const std::string& method) const;

 private:
  static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer self);
  void Answer(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation);
  void Run(const std::string& address);

  const std::string secret_;
  std::atomic<int> delayMs_{0};
  mutable std::mutex mutex_;
  std::string failure_;
  std::map<std::string, int> calls_;
  GMainContext* context_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::vector<guint> registrations_;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

}  // namespace tarvik::test
