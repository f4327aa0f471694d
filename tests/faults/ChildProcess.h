#pragma once

#include <signal.h>
#include <sys/ptrace.h>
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

  // Runs `work` in a child that is killed (SIGKILL) just before its `syscall`-th system call
  // (from 1), counted from the start of `work`: the calls before it have done all they do, that
  // one and the rest never run. The child is traced (ptrace), so the kill falls exactly there and
  // not at a moment a timer happens to hit. Returns true when the child was killed, false when
  // `work` finished first (then `syscall` is past its last call). `work` must not throw.
  static bool KillBeforeSyscall(long syscall, const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(2);
      ::raise(SIGSTOP);  // the parent takes over here
      work();
      ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      throw std::runtime_error("the child could not be traced");
    }
    // TRACESYSGOOD tells a system call's stop from a signal's; EXITKILL ends the child with us.
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    long entries = 0;
    int pass = 0;  // a signal the child got, handed on to it
    for (;;) {
      if (::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(long{pass})) != 0)
        throw std::runtime_error("ptrace failed");
      pass = 0;
      if (::waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
      if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) != 0)
          throw std::runtime_error("the child failed: status " + std::to_string(status));
        return false;
      }
      if (WIFSIGNALED(status)) throw std::runtime_error("the child died by itself");
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        pass = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0)
        throw std::runtime_error("PTRACE_GET_SYSCALL_INFO failed");
      // A call stops the child twice, at its entry and at its return.
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY && ++entries == syscall) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return true;
      }
    }
  }
};

}  // namespace tarvik::test
