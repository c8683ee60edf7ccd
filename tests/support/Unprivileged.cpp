#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
constexpr id_t kNobody = 65534;
// Exit code of a child that could not drop its privileges.
constexpr int kDropFailed = 125;
}  // namespace

int RunUnprivileged(const std::function<int()>& fn) {
  std::fflush(nullptr);  // the child must not write the parent's buffered output again
  const pid_t pid = fork();
  if (pid < 0) return kUnprivilegedFailed;
  if (pid == 0) {
    if (geteuid() == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(kDropFailed);
    }
    int result = kDropFailed;
    try {
      result = fn();
    } catch (...) {
      result = kDropFailed;
    }
    std::fflush(nullptr);
    _exit(result);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kUnprivilegedFailed;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return kUnprivilegedSignalled;
}
