/* Preloaded to take away the one socket pair the program asks for at start
 * (a process at its descriptor limit): every other call goes through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <sys/socket.h>

int socketpair(int domain, int type, int protocol, int fds[2]) {
  static int (*next)(int, int, int, int[2]);
  static int refused;
  if (!refused && domain == AF_UNIX && (type & SOCK_NONBLOCK) && (type & SOCK_CLOEXEC)) {
    refused = 1;
    errno = EMFILE;
    return -1;
  }
  if (!next) next = (int (*)(int, int, int, int[2]))dlsym(RTLD_NEXT, "socketpair");
  return next(domain, type, protocol, fds);
}
