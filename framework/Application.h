#pragma once
// The application object: its title, the end request and the application-wide
// exception display.
#include <exception>
#include <string>

namespace framework {

class ApplicationWindow;

class TApplication {
 public:
  static TApplication& Instance();

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);

  // Asks the application to end: every running message loop ends, innermost
  // first; asked before the main loop runs, the main loop ends at once.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // The main message loop; returns its exit code.
  int Run();
  // Brings the open modal window (the innermost) to the front, restored if it
  // was minimised; does nothing while none is open.
  void BringToFront();

  // Shows the exception's message in an error box captioned with the title.
  // While one is on screen, further ones are dropped rather than stacked, and a
  // fault that lasts is reported once until ClearRepeatedException.
  void ShowException(const std::exception& error);
  void ClearRepeatedException() { lastShown_.clear(); }

 private:
  TApplication() = default;
  std::string title_;
  bool terminated_ = false;
  bool showingException_ = false;
  std::string lastShown_;
};

inline TApplication& Application() { return TApplication::Instance(); }

// The display text of an exception message: a "." appended when the last
// character sorts after ".".
std::string ExceptionDisplayText(std::string message);

}  // namespace framework
