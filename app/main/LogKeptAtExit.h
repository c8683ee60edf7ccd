#pragma once
// The measurement log's last lines when the process ends through exit() while
// the program runs: Qt's X11 plugin ends it so when the connection to the
// display breaks, and then neither the end command nor the form's end come
// to close the log.
namespace framework {
class TTextFile;
}  // namespace framework

namespace lumitrax {

// While one lives, exit() writes what LOG holds and closes it. One at a time.
class LogKeptAtExit {
 public:
  explicit LogKeptAtExit(framework::TTextFile& log);
  ~LogKeptAtExit();
  LogKeptAtExit(const LogKeptAtExit&) = delete;
  LogKeptAtExit& operator=(const LogKeptAtExit&) = delete;
};

}  // namespace lumitrax
