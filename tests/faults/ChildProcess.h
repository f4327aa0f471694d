#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace tarvik::test {

// Runs work in a forked child, so that a file size limit or a kill hits only the child. The
// child reports the failure message of its work (or "(no failure)") back through a pipe.
class ChildProcess {
 public:
  // Runs `work` under RLIMIT_FSIZE = `fileSizeLimit` with SIGXFSZ ignored, so that a write past
  // the limit fails with EFBIG as a full disk fails with ENOSPC.
  static std::string RunWithFileSizeLimit(rlim_t fileSizeLimit, const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      ::close(fds[0]);
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {fileSizeLimit, fileSizeLimit};
      std::string message = "(no failure)";
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        message = "setrlimit failed";
      } else {
        try {
          work();
        } catch (const std::exception& e) {
          message = e.what();
        }
      }
      const ssize_t written = ::write(fds[1], message.data(), message.size());
      ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string message;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) message.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("the child did not finish: status " + std::to_string(status));
    return message;
  }
};

}  // namespace tarvik::test
