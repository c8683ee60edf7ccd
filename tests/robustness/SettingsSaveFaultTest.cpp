// The settings save of the running program on a full disk and in a folder it
// may not write: the save fails (with an error naming the file on the full
// disk), "Quobal.ini" keeps every byte, nothing is left beside it, the next start reads the old
// settings, and a save once the fault is gone goes through.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/Exception.h"
#include "framework/Timer.h"
#include "robustness/FaultInjection.h"
#include "support/MainFormFixture.h"

namespace robustness {
namespace {

enum class Fault { FullDisk, ReadOnlyFolder };

// The fault over the settings file's folder while the object lives.
class ActiveFault {
 public:
  ActiveFault(Fault fault, std::string folder) : folder_(std::move(folder)) {
    if (fault == Fault::FullDisk) {
      ok_ = limit_.emplace(64).Ok();
    } else {
      ok_ = ::chmod(folder_.c_str(), 0555) == 0 && nobody_.emplace().Ok();
    }
  }
  ~ActiveFault() {
    limit_.reset();
    nobody_.reset();  // root again, to open the folder
    ::chmod(folder_.c_str(), 0755);
  }
  ActiveFault(const ActiveFault&) = delete;
  ActiveFault& operator=(const ActiveFault&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::string folder_;
  std::optional<FileSizeLimit> limit_;
  std::optional<AsNobody> nobody_;
  bool ok_ = false;
};

const std::string kOldSettings =
    "; Lumitrax\r\n[Icons]\r\nIconCPU=1\r\nIconRAM=1\r\nIconSwap=1\r\nIconRes=1\r\n\r\n[System]\r\n"
    "ConvertValues=0\r\nShowFree=0\r\nShowSomeNiceMessages=0\r\nRefreshInterval=500\r\nLogging=0\r\nLogFile=\r\n";

class SettingsSaveFaultTest : public MainFormFixture, public testing::WithParamInterface<Fault> {};

TEST_P(SettingsSaveFaultTest, OldFileStaysByteForByteAndTheNextStartReadsIt) {
  WriteFileBytes(IniPath(), kOldSettings);
  Form().tmrMain->SetInterval(250);

  std::string error;
  {
    const ActiveFault fault(GetParam(), dir.Path());
    ASSERT_TRUE(fault.Ok());
    try {
      Form().actWriteIniExecute();
    } catch (const framework::Exception& e) {
      error = e.Message();
    }
  }
  // A full disk fails the write itself; a file the user may not write is found
  // before anything is written and takes the "Schreibfehler" path (not shown
  // while messages are off).
  if (GetParam() == Fault::FullDisk) {
    EXPECT_EQ(error.rfind("Die Datei " + IniPath() + " kann nicht geschrieben werden: ", 0), 0u) << error;
  } else {
    EXPECT_EQ(error, "");
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadFileBytes(IniPath()), kOldSettings);
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"Quobal.ini"});

  EndForms();
  EXPECT_EQ(Form().tmrMain->Interval(), 500);
  Form().tmrMain->SetInterval(250);
  Form().actWriteIniExecute();
  std::string saved = kOldSettings;
  saved.replace(saved.find("=500"), 4, "=250");
  EXPECT_EQ(ReadFileBytes(IniPath()), saved);
}

INSTANTIATE_TEST_SUITE_P(Faults, SettingsSaveFaultTest, testing::Values(Fault::FullDisk, Fault::ReadOnlyFolder),
                         [](const testing::TestParamInfo<Fault>& param) {
                           return param.param == Fault::FullDisk ? "FullDisk" : "ReadOnlyFolder";
                         });

}  // namespace
}  // namespace robustness
