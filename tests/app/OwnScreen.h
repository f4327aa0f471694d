#pragma once

#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tarvik::test {

// An X server of its own, with one screen of `size` ("1024x600x24"), for as long as it lives.
class OwnScreen {
 public:
  explicit OwnScreen(const char* size) {
    const gchar* argv[] = {"Xvfb", "-displayfd", "1",   "-screen", "0",
                           size,   "-nolisten",  "tcp", nullptr};
    gint out = -1;
    GError* error = nullptr;
    if (!g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr,
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_STDERR_TO_DEV_NULL),
                                  nullptr, nullptr, &pid_, nullptr, &out, nullptr, &error)) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    // The server writes its display's number once it takes clients.
    char c = 0;
    while (::read(out, &c, 1) == 1 && c != '\n') number_ += c;
    ::close(out);
  }
  ~OwnScreen() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    g_spawn_close_pid(pid_);
  }
  OwnScreen(const OwnScreen&) = delete;
  OwnScreen& operator=(const OwnScreen&) = delete;

  std::string Display() const { return ":" + number_; }

 private:
  GPid pid_ = 0;
  std::string number_;
};

}  // namespace tarvik::test
