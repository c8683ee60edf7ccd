#pragma once
// A shell for tests: records the addresses asked to open and the clipboard texts.
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace platform {

class FakeShell final : public IShell {
 public:
  bool ShellExecute(std::string_view address) override;
  void SetClipboardText(std::string_view text) override;

  // Every address asked to open, in order.
  std::vector<std::string> OpenedAddresses;
  // Every text put on the clipboard, in order; the last one is its content.
  std::vector<std::string> ClipboardTexts;
  // What ShellExecute answers.
  bool OpenResult = true;
};

}  // namespace platform
