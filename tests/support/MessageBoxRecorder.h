#pragma once
// Message boxes recorded instead of shown while the recorder lives, each
// answered with `answer`; the hook that was there before comes back after.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Dialogs.h"

struct ShownBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;
  bool operator==(const ShownBox&) const = default;
};

inline void PrintTo(const ShownBox& box, std::ostream* os) {
  *os << "[" << box.caption << "] " << box.text << " (flags 0x" << std::hex << box.flags << std::dec << ")";
}

class MessageBoxRecorder {
 public:
  MessageBoxRecorder()
      : previous_(framework::SetMessageBoxHook([this](std::string_view text, std::string_view caption, unsigned flags) {
          boxes.push_back({std::string(text), std::string(caption), flags});
          ++open_;
          if (open_ > deepest) deepest = open_;
          if (whileShown) whileShown();
          --open_;
          return answer;
        })) {}
  ~MessageBoxRecorder() { framework::SetMessageBoxHook(std::move(previous_)); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::vector<ShownBox> boxes;
  int answer = framework::IDOK;
  // Run while a box is on screen, as the timers run in a real box's modal loop.
  std::function<void()> whileShown;
  // The most boxes on screen at once.
  int deepest = 0;

 private:
  framework::MessageBoxHook previous_;
  int open_ = 0;
};
