#pragma once
// The runtime's text file for output: a name, a 128-byte buffer that reaches
// the file when it is full and when the file is closed, and I/O errors with
// the runtime's codes and German messages.
#include <cstddef>
#include <string>
#include <string_view>

namespace framework {

// The message of an I/O error code: "Ungültiger Dateiname" for 3, ...,
// "E/A-Fehler <code>" for codes without a text of their own.
std::string InOutErrorMessage(int code);

class TTextFile {
 public:
  static constexpr std::size_t kBufferSize = 128;

  TTextFile() = default;
  // Releases the file without writing what is left in the buffer: as when
  // the program ends without closing it. Call CloseFile to keep that text.
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  // "" names the standard output; any other name is mapped to a file by the
  // platform's path rules (platform/WinPath.h), which understand drive C.
  void AssignFile(std::string name);
  // Opens for writing: an existing file is emptied, a missing one created;
  // others may read it meanwhile. A file that another writer holds open is
  // left untouched (code 32). An open file is closed first.
  void Rewrite();
  // Both raise EInOutError 105 when the file is not open for writing, and 101
  // when the disk is full; the text that did not reach the file is dropped
  // (bytes already written stay, earlier content is never touched) and the
  // next write tries again.
  void Write(std::string_view text);
  void Writeln(std::string_view text = {});  // text and CR LF
  // Writes the buffer and closes. When the buffer cannot be written the file
  // stays open with the buffer emptied, so that closing again closes it.
  // Closing a file that is not open raises 103.
  void CloseFile();
  bool IsOpen() const { return fd_ >= 0; }
  // From a write of the buffer that failed until one that goes through: the
  // disk is full, or stays full.
  bool Failing() const { return failing_; }
  const std::string& Name() const { return name_; }

 private:
  void Flush();
  void Release();

  std::string name_;
  int fd_ = -1;
  std::size_t used_ = 0;
  bool failing_ = false;
  char buffer_[kBufferSize] = {};
};

}  // namespace framework
