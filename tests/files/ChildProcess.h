#pragma once
// Runs a test piece in a forked child, for changes that must not touch the
// test process (a file size limit, a closed standard output).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// The child's exit status, or -1 when it did not exit normally.
inline int RunInChild(const std::function<int()>& fn) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    int result = 125;
    try {
      result = fn();
    } catch (...) {
    }
    _exit(result);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
