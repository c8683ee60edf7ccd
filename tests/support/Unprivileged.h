#pragma once
// Runs a piece of a test as the unprivileged user "nobody", so that permission
// bits bite even when the suite runs as root.
#include <functional>

inline constexpr int kUnprivilegedSignalled = 1000;  // the child died of a signal
inline constexpr int kUnprivilegedFailed = 1001;     // the child could not be started

// Forks; the child drops its supplementary groups and switches to gid/uid 65534
// when it runs as root (otherwise it keeps its identity), runs fn and exits with
// its result (125 when fn throws or the privileges cannot be dropped). Returns
// the child's exit status. The child is a fork of a possibly threaded process:
// fn should stick to plain system calls and the standard library (no Qt).
int RunUnprivileged(const std::function<int()>& fn);
