#pragma once
// Addresses opened with the desktop's default handler, and the clipboard, on Linux.
#include "platform/Shell.h"

namespace platform {

class DesktopShell final : public IShell {
 public:
  // Opens web (http, https) and mail (mailto) addresses only: the address
  // comes from settings, and any other scheme (file, a program, a script)
  // could run something the user never meant to run. False when refused or
  // when the desktop has no handler for it.
  bool ShellExecute(std::string_view address) override;
  // Sets the clipboard and, where the system has one (X11), the selection.
  void SetClipboardText(std::string_view text) override;
};

}  // namespace platform
