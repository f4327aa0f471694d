/*
 * Starts a private dbus-daemon from a config written into a fresh temporary folder, then reads the
 * address the daemon prints. The destructor stops that daemon and removes the folder.
 * RunChildTests reruns this same test binary under a gtest filter with extra environment, and
 * collects the rerun's output and its pass or fail. InChildTest lets a test body tell whether it
 * is running as that rerun.
 */
#include "tests/support/PrivateBus.h"

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tarvik::test {

PrivateBus::PrivateBus() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the trailing XXXXXX in place, so
  // afterwards pattern holds the made folder's name.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvik-bus-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  const std::string config = dir_ + "/bus.conf";
  // The config names no service directories, so this bus can start no service on demand; its
  // policy lets any client own any name and send anywhere.
  std::ofstream(config) << "<busconfig><type>session</type><listen>unix:tmpdir=" << dir_
                        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  const std::string configArg = "--config-file=" + config;
  // --nofork keeps the daemon itself as the spawned child, so pid_ is what gets stopped;
  // --print-address=1 writes the address to stdout, which the pipe captures.
  const char* argv[] = {"dbus-daemon", configArg.c_str(), "--nofork", "--print-address=1", nullptr};
  GPid pid = 0;
  int out = -1;
  GError* error = nullptr;
  if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH,
                                nullptr, nullptr, &pid, nullptr, &out, nullptr, &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start dbus-daemon: " + message);
  }
  pid_ = pid;
  // Reads byte by byte up to the first newline, which blocks until the daemon has printed its
  // address; anything after that line is left unread.
  char c;
  while (::read(out, &c, 1) == 1 && c != '\n') address_ += c;
  ::close(out);
  if (address_.empty()) throw std::runtime_error("dbus-daemon printed no address");
}

PrivateBus::~PrivateBus() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

bool RunChildTests(const std::string& filter, const std::vector<std::string>& env,
                   std::string* output) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) throw std::runtime_error("cannot find this test program");
  self[n] = '\0';
  const std::string filterArg = "--gtest_filter=" + filter;
  const char* argv[] = {self, filterArg.c_str(), nullptr};

  // Starts from a copy of this process's environment, so the child inherits it; TARVIK_CHILD_TEST
  // and then each NAME=value override it, with a later entry of the same name winning.
  gchar** envp = g_get_environ();
  envp = g_environ_setenv(envp, "TARVIK_CHILD_TEST", "1", TRUE);
  for (const std::string& entry : env) {
    const auto eq = entry.find('=');
    envp = g_environ_setenv(envp, entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), TRUE);
  }
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const bool spawned = g_spawn_sync(nullptr, const_cast<char**>(argv), envp, G_SPAWN_DEFAULT,
                                    nullptr, nullptr, &out, &err, &status, &error);
  g_strfreev(envp);
  if (!spawned) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot run the child test: " + message);
  }
  // Stdout comes first and stderr after it, not interleaved as they were printed.
  if (output) *output = std::string(out ? out : "") + (err ? err : "");
  g_free(out);
  g_free(err);
  // True only when the child exited normally with status 0.
  return g_spawn_check_wait_status(status, nullptr);
}

bool InChildTest() { return std::getenv("TARVIK_CHILD_TEST") != nullptr; }

}  // namespace tarvik::test
