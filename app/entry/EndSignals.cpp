#include "app/entry/EndSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <QSocketNotifier>
#include <QTimer>

#include "framework/Translate.h"

namespace lumitrax {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Both ends stay open for the life of the process: a handler that runs late
// must never write into a descriptor number that has been reused since.
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalPending = 0;
volatile std::sig_atomic_t firstSignal = 0;
std::atomic<bool> installed{false};

// The event loop normally ends the program well within this; one held up in a
// call that never returns is ended as the signal's default would.
constexpr unsigned kEndGraceSeconds = 10;

void OnGraceOver(int) {
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(firstSignal, &fallback, nullptr);
  ::raise(firstSignal);
}

// Only async-signal-safe work here; errno belongs to the code interrupted.
void OnSignal(int signal) {
  const int savedErrno = errno;
  signalPending = 1;
  if (!firstSignal) {
    firstSignal = signal;
    struct sigaction grace = {};
    grace.sa_handler = OnGraceOver;
    sigemptyset(&grace.sa_mask);
    ::sigaction(SIGALRM, &grace, nullptr);
    ::alarm(kEndGraceSeconds);
  }
  if (signalPipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
  }
  errno = savedErrno;
}

void SetHandlers(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kEndSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

EndSignals::EndSignals() {
  if (installed.exchange(true)) throw std::logic_error("the end signals are taken once per process");
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
    // Without a channel the signals are still taken (a default end would lose
    // the log's last lines); they are then looked for by a timer instead.
    const std::string problem = framework::Arg(
        framework::Translate("main", "kein Kanal für Endesignale (%1), sie werden alle 200 ms abgefragt"),
        std::strerror(errno));
    std::fprintf(stderr, "lumitrax: %s\n", problem.c_str());
    signalPipe[0] = signalPipe[1] = -1;
  }
  SetHandlers(OnSignal);
}

EndSignals::~EndSignals() {
  SetHandlers(SIG_DFL);
  notifier_.reset();
  poll_.reset();
}

void EndSignals::Deliver(std::function<void()> onSignal) {
  onSignal_ = std::move(onSignal);
  if (signalPipe[0] >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
  } else {
    poll_ = std::make_unique<QTimer>();
    QObject::connect(poll_.get(), &QTimer::timeout, [this] { Drain(); });
    poll_->start(200);
  }
}

void EndSignals::Drain() {
  if (signalPipe[0] >= 0) {
    char buffer[16];
    while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
  }
  if (!signalPending) return;
  signalPending = 0;
  onSignal_();
}

}  // namespace lumitrax
