#include "fake/FakeProcess.h"

#include <cstdio>

namespace platform {

FakeProcess::FakeProcess(std::string programPath, std::uint32_t processId)
    : programPath_(std::move(programPath)), processId_(processId) {
  files_.insert(programPath_);
}

std::uint32_t FakeProcess::GetPriorityClass() {
  calls_.emplace_back("GetPriorityClass");
  return priorityClass_;
}

bool FakeProcess::SetPriorityClass(std::uint32_t priorityClass) {
  char line[40];
  std::snprintf(line, sizeof line, "SetPriorityClass 0x%x", static_cast<unsigned>(priorityClass));
  calls_.emplace_back(line);
  if (refusePriority_) return false;
  priorityClass_ = priorityClass;
  return true;
}

bool FakeProcess::RegisterServiceProcess(std::uint32_t processId, std::uint32_t type) {
  calls_.push_back("RegisterServiceProcess " + std::to_string(processId) + " " + std::to_string(type));
  return false;
}

bool FakeProcess::FileExists(std::string_view path) {
  calls_.push_back("FileExists " + std::string(path));
  return files_.find(path) != files_.end();
}

}  // namespace platform
