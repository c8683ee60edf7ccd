#include "app/main/LogKeptAtExit.h"

#include <cstdlib>

#include "framework/TextFile.h"

namespace lumitrax {

namespace {

framework::TTextFile* kept = nullptr;

void CloseKeptLog() {
  if (!kept || !kept->IsOpen()) return;
  // A full disk has nobody left to tell; what did not fit is lost either way.
  try {
    kept->CloseFile();
  } catch (...) {
  }
}

}  // namespace

LogKeptAtExit::LogKeptAtExit(framework::TTextFile& log) {
  [[maybe_unused]] static const int registered = std::atexit(CloseKeptLog);
  kept = &log;
}

LogKeptAtExit::~LogKeptAtExit() { kept = nullptr; }

}  // namespace lumitrax
