// A program file whose path is longer than 255 bytes, on the real file
// system: it is found, and the autostart entry names all of it.
#include <filesystem>
#include <string>

#include "AppExFixture.h"
#include "platform/linux/LinuxProcess.h"
#include "support/TempDir.h"

namespace {

// The fake process's program path, with the Linux file test.
class ProcessOnRealFiles final : public platform::IProcess {
 public:
  explicit ProcessOnRealFiles(std::string programPath) : programPath_(std::move(programPath)) {}
  std::string ProgramPath() override { return programPath_; }
  std::uint32_t GetCurrentProcessId() override { return 1; }
  std::uint32_t GetPriorityClass() override { return platform::NORMAL_PRIORITY_CLASS; }
  bool SetPriorityClass(std::uint32_t) override { return true; }
  bool RegisterServiceProcess(std::uint32_t, std::uint32_t) override { return false; }
  bool FileExists(std::string_view path) override { return linux_.FileExists(path); }

 private:
  std::string programPath_;
  platform::LinuxProcess linux_{/*userConfigFolder=*/""};
};

TEST_F(AppExTest, AProgramPathOver255BytesIsFoundAndKeptWhole) {
  TempDir dir;
  std::string folder = dir.Path();
  while (folder.size() < 300) folder += "/" + std::string(60, 'f');
  std::filesystem::create_directories(folder);
  const std::string program = folder + "/lumitrax";
  WriteFileBytes(program, "#!/bin/sh\n");
  ASSERT_GT(program.size(), 300u);

  ProcessOnRealFiles realFiles(program);
  platform::Services services;
  services.registry = &registry;
  services.atoms = &atoms;
  services.process = &realFiles;
  framework::TComponent owner(nullptr);
  components::TAppEx& app = *owner.Make<components::TAppEx>(services);

  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(app.Executable(), program);
  app.SetAutoRun(true);
  EXPECT_EQ(registry.GetString(platform::RootKey::LocalMachine, kRunKey, "lumitrax"), program);

  // The same path cut to 255 bytes names no file.
  app.SetExecutable(program.substr(0, 255));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(app.Executable(), program);
}

}  // namespace
