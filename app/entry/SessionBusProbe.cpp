#include "app/entry/SessionBusProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "framework/Translate.h"

namespace lumitrax {

namespace {

using Clock = std::chrono::steady_clock;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Address values escape bytes as %xx.
std::string Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size()) {
      out += static_cast<char>(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

bool Wait(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

enum class Outcome { Answered, Unreachable, Silent, Garbled };

// Connects to one unix socket and says the protocol's first line.
Outcome Greet(const sockaddr_un& where, socklen_t length, Clock::time_point deadline) {
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return Outcome::Unreachable;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&where), length) != 0) {
    if (errno != EINPROGRESS && errno != EAGAIN) return Outcome::Unreachable;
    if (!Wait(fd.get(), POLLOUT, deadline)) return Outcome::Silent;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return Outcome::Unreachable;
  }
  std::ostringstream uid;
  uid << ::getuid();
  std::string hello(1, '\0');
  hello += "AUTH EXTERNAL ";
  for (unsigned char c : uid.str()) {
    static constexpr char kHex[] = "0123456789abcdef";
    hello += kHex[c >> 4];
    hello += kHex[c & 15];
  }
  hello += "\r\n";
  if (::send(fd.get(), hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) return Outcome::Unreachable;
  std::string line;
  while (line.find("\r\n") == std::string::npos && line.size() < 512) {
    if (!Wait(fd.get(), POLLIN, deadline)) return Outcome::Silent;
    char buffer[256];
    const ssize_t got = ::recv(fd.get(), buffer, sizeof buffer, 0);
    if (got == 0) return Outcome::Garbled;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return Outcome::Unreachable;
    }
    line.append(buffer, static_cast<std::size_t>(got));
  }
  // A bus that wants another way to sign in is still a bus that answers.
  return line.rfind("OK ", 0) == 0 || line.rfind("REJECTED", 0) == 0 ? Outcome::Answered : Outcome::Garbled;
}

}  // namespace

std::string SessionBusAddress() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) return address;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    const std::string path = std::string(runtime) + "/bus";
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return "unix:path=" + path;
  }
  return {};
}

std::optional<std::string> SessionBusProblem(const std::string& address, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  std::istringstream entries(address);
  std::string entry;
  // libdbus takes the first entry that connects; so is each tried here.
  while (std::getline(entries, entry, ';')) {
    if (entry.rfind("unix:", 0) != 0) return std::nullopt;  // a kind of address not tried here
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    socklen_t length = 0;
    std::istringstream keys(entry.substr(5));
    std::string pair;
    while (std::getline(keys, pair, ',')) {
      const auto equals = pair.find('=');
      if (equals == std::string::npos) continue;
      const std::string key = pair.substr(0, equals), value = Unescape(pair.substr(equals + 1));
      if ((key != "path" && key != "abstract") || value.size() + 1 >= sizeof where.sun_path) continue;
      const std::size_t start = key == "abstract" ? 1 : 0;  // an abstract name begins with a zero byte
      std::memcpy(where.sun_path + start, value.data(), value.size());
      length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + value.size() + (start ? 0 : 1));
    }
    if (length == 0) return std::nullopt;
    switch (Greet(where, length, deadline)) {
      case Outcome::Answered:
        return std::nullopt;
      case Outcome::Unreachable:  // libdbus fails there at once by itself
        continue;
      case Outcome::Silent:
        return framework::Arg(framework::Translate("main", "der Sitzungsbus (%1) antwortet nicht"), address);
      case Outcome::Garbled:
        return framework::Arg(framework::Translate("main", "der Sitzungsbus (%1) antwortet unverständlich"), address);
    }
  }
  return std::nullopt;
}

}  // namespace lumitrax
