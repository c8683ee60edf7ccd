#include "fake/FakeShell.h"

namespace platform {

bool FakeShell::ShellExecute(std::string_view address) {
  OpenedAddresses.emplace_back(address);
  return OpenResult;
}

void FakeShell::SetClipboardText(std::string_view text) { ClipboardTexts.emplace_back(text); }

}  // namespace platform
