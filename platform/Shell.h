#pragma once
// Opening addresses with the desktop's default handler, and the clipboard.
#include <string_view>

namespace platform {

class IShell {
 public:
  virtual ~IShell() = default;
  // ShellExecute with the default verb; false when nothing could open it.
  virtual bool ShellExecute(std::string_view address) = 0;
  virtual void SetClipboardText(std::string_view text) = 0;
};

}  // namespace platform
