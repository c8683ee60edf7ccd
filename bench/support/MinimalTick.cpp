#include "bench/support/MinimalTick.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace bench {

namespace {

unsigned long long Field(const char* text, const char* key) {
  const char* at = std::strstr(text, key);
  return at ? std::strtoull(at + std::strlen(key), nullptr, 10) : 0;
}

// Thousands joined with dots, as the tooltips show KB figures.
const char* Grouped(char (&out)[32], unsigned long long value) {
  if (value >= 1000000000)
    std::snprintf(out, sizeof out, "%llu.%03llu.%03llu.%03llu", value / 1000000000, value / 1000000 % 1000,
                  value / 1000 % 1000, value % 1000);
  else if (value >= 1000000)
    std::snprintf(out, sizeof out, "%llu.%03llu.%03llu", value / 1000000, value / 1000 % 1000, value % 1000);
  else if (value >= 1000)
    std::snprintf(out, sizeof out, "%llu.%03llu", value / 1000, value % 1000);
  else
    std::snprintf(out, sizeof out, "%llu", value);
  return out;
}

unsigned long long FreePercent(unsigned long long used, unsigned long long capacity) {
  return capacity == 0 || used >= capacity ? 0 : (capacity - used) * 100 / capacity;
}

}  // namespace

MinimalTick::MinimalTick(const std::string& procRoot, const std::string& logPath) {
  const char* names[kFiles] = {"/meminfo", "/stat", "/loadavg", "/sys/fs/file-nr", "/sys/kernel/threads-max",
                               "/sys/kernel/pid_max"};
  for (int i = 0; i < kFiles; ++i) {
    fds_[i] = ::open((procRoot + names[i]).c_str(), O_RDONLY | O_CLOEXEC);
    if (fds_[i] < 0) throw std::runtime_error(procRoot + names[i] + ": cannot open");
  }
  if (logPath.empty()) return;
  logFd_ = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (logFd_ < 0) throw std::runtime_error(logPath + ": cannot open");
}

MinimalTick::~MinimalTick() {
  for (int fd : fds_) ::close(fd);
  if (logFd_ >= 0) ::close(logFd_);
}

const char* MinimalTick::Read(File file) {
  const ssize_t n = ::pread(fds_[file], buffer_, sizeof buffer_ - 1, 0);
  buffer_[n > 0 ? n : 0] = '\0';
  return buffer_;
}

void MinimalTick::ReadProcessors() {
  processors_ = 0;
  for (const char* line = Read(kStat); line && *line; line = std::strchr(line, '\n'), line = line ? line + 1 : nullptr) {
    if (std::strncmp(line, "cpu", 3) != 0 || line[3] < '0' || line[3] > '9' || processors_ == kMaxProcessors) continue;
    char* at = nullptr;
    std::strtoul(line + 3, &at, 10);
    unsigned long long fields[8] = {}, total = 0;
    for (unsigned long long& field : fields) total += field = std::strtoull(at, &at, 10);
    const unsigned long long idle = fields[3] + fields[4];
    const int i = processors_++;
    const unsigned long long elapsed = total - lastTotal_[i];
    busyPercent_[i] =
        elapsed ? static_cast<int>(std::rint(100.0 * static_cast<double>(elapsed - (idle - lastIdle_[i])) /
                                             static_cast<double>(elapsed)))
                : 0;
    lastIdle_[i] = idle;
    lastTotal_[i] = total;
  }
}

void MinimalTick::Run() {
  const char* mem = Read(kMemInfo);
  const unsigned long long memTotal = Field(mem, "MemTotal:"), available = Field(mem, "MemAvailable:");
  const unsigned long long swapTotal = Field(mem, "SwapTotal:"), swapFree = Field(mem, "SwapFree:");
  unsigned long long allocated = 0, unused = 0, fileMax = 0, tasks = 0;
  std::sscanf(Read(kFileNr), "%llu %llu %llu", &allocated, &unused, &fileMax);
  std::sscanf(Read(kLoadAvg), "%*s %*s %*s %*u/%llu", &tasks);
  const unsigned long long threadsMax = std::strtoull(Read(kThreadsMax), nullptr, 10);
  const unsigned long long pidMax = std::strtoull(Read(kPidMax), nullptr, 10);
  ReadProcessors();

  const unsigned long long swapUsed = swapTotal ? 100 - FreePercent(swapTotal - swapFree, swapTotal) : 0;
  const unsigned long long gdi = FreePercent(allocated - unused, fileMax);
  const unsigned long long user = FreePercent(tasks, threadsMax < pidMax ? threadsMax : pidMax);
  const unsigned long long system = gdi < user ? gdi : user;
  const unsigned long long ramUsed = 100 - FreePercent(memTotal - available, memTotal);
  usedPercent_[0] = static_cast<int>(swapUsed);
  usedPercent_[1] = static_cast<int>(100 - system);
  usedPercent_[2] = static_cast<int>(ramUsed);
  usedPercent_[3] = processors_ ? busyPercent_[0] : 0;

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);

  char used[32], total[32];
  Grouped(used, swapTotal - swapFree);
  Grouped(total, swapTotal);
  std::snprintf(tooltips_[0], sizeof tooltips_[0], "Swap: %llu %% belegt (%s KB von %s KB)", swapUsed, used, total);
  int n = std::snprintf(log_, sizeof log_, "%s SWP USE %llu %% (%s KB / %s KB)\r\n", clock, swapUsed, used, total);
  std::snprintf(tooltips_[1], sizeof tooltips_[1], "System: %llu %% belegt (GDI: %llu %% User: %llu %%)", 100 - system,
                100 - gdi, 100 - user);
  n += std::snprintf(log_ + n, sizeof log_ - n, "%s RES USE %llu %% (GDI: %llu %% User: %llu %%)\r\n", clock,
                     100 - system, 100 - gdi, 100 - user);
  Grouped(used, memTotal - available);
  Grouped(total, memTotal);
  std::snprintf(tooltips_[2], sizeof tooltips_[2], "RAM: %llu %% belegt (%s KB von %s KB)", ramUsed, used, total);
  n += std::snprintf(log_ + n, sizeof log_ - n, "%s RAM USE %llu %% (%s KB / %s KB)\r\n", clock, ramUsed, used, total);

  char* tip = tooltips_[3];
  int t = std::snprintf(tip, sizeof tooltips_[3], "%d CPU(s) - Auslastung:", processors_);
  n += std::snprintf(log_ + n, sizeof log_ - n, "%s CPU USE ", clock);
  for (int i = 0; i < processors_; ++i) {
    t += std::snprintf(tip + t, sizeof tooltips_[3] - t, " CPU %d: %d%%%s", i + 1, busyPercent_[i],
                       i + 1 < processors_ ? " -" : "");
    n += std::snprintf(log_ + n, sizeof log_ - n, "CPU %d: %d%% ", i + 1, busyPercent_[i]);
  }
  n += std::snprintf(log_ + n, sizeof log_ - n, "\r\n");
  logLength_ = static_cast<std::size_t>(n);
  if (logFd_ >= 0 && ::write(logFd_, log_, logLength_) != n) throw std::runtime_error("the minimal tick's log write failed");
}

}  // namespace bench
