#pragma once
// The running process for tests: a program path, a set of existing files, a
// priority class and a call log.
#include <set>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace platform {

class FakeProcess final : public IProcess {
 public:
  // The program path is an existing file unless the test says otherwise.
  explicit FakeProcess(std::string programPath = "/opt/lumitrax/lumitrax", std::uint32_t processId = 4242);

  void SetProgramPath(std::string path) { programPath_ = std::move(path); }
  void AddFile(std::string path) { files_.insert(std::move(path)); }
  void RemoveFile(const std::string& path) { files_.erase(path); }
  // The class the process runs with now (as if started with it), without a logged call.
  void SetCurrentPriorityClass(std::uint32_t priorityClass) { priorityClass_ = priorityClass; }
  std::uint32_t CurrentPriorityClass() const { return priorityClass_; }
  // SetPriorityClass fails (and changes nothing) while set.
  void RefusePriorityChanges(bool refuse) { refusePriority_ = refuse; }

  // One line per call: "GetPriorityClass", "SetPriorityClass 0x40",
  // "RegisterServiceProcess <pid> <type>", "FileExists <path>".
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  std::string ProgramPath() override { return programPath_; }
  std::uint32_t GetCurrentProcessId() override { return processId_; }
  std::uint32_t GetPriorityClass() override;
  bool SetPriorityClass(std::uint32_t priorityClass) override;
  bool RegisterServiceProcess(std::uint32_t processId, std::uint32_t type) override;
  bool FileExists(std::string_view path) override;

 private:
  std::string programPath_;
  std::uint32_t processId_;
  std::set<std::string, std::less<>> files_;
  std::uint32_t priorityClass_ = NORMAL_PRIORITY_CLASS;
  bool refusePriority_ = false;
  std::vector<std::string> calls_;
};

}  // namespace platform
