// Construction, the read-only properties and their shared write accessor.
#include "SysInfoFixture.h"

namespace {

using measure::TSysInfo;
using Property = TSysInfo::Property;
using Getter = const std::string& (TSysInfo::*)() const;

struct PropertyRow {
  Property property;
  Getter getter;
};

// In declaration order.
const PropertyRow kProperties[] = {
    {Property::RegOrganisation, &TSysInfo::RegOrganisation},
    {Property::RegOwner, &TSysInfo::RegOwner},
    {Property::CPUType, &TSysInfo::CPUType},
    {Property::WinType, &TSysInfo::WinType},
    {Property::WinVersion, &TSysInfo::WinVersion},
    {Property::WinBuild, &TSysInfo::WinBuild},
    {Property::MemAvailable, &TSysInfo::MemAvailable},
    {Property::MemTotal, &TSysInfo::MemTotal},
    {Property::MemUsage, &TSysInfo::MemUsage},
    {Property::DriveC, &TSysInfo::DriveC},
    {Property::WinInstallDate, &TSysInfo::WinInstallDate},
    {Property::WinPath, &TSysInfo::WinPath},
    {Property::WinTempPath, &TSysInfo::WinTempPath},
    {Property::NetComputerName, &TSysInfo::NetComputerName},
    {Property::NetUserName, &TSysInfo::NetUserName},
    {Property::SwapFileSetting, &TSysInfo::SwapFileSetting},
    {Property::SwapFileSize, &TSysInfo::SwapFileSize},
    {Property::SwapFileUsage, &TSysInfo::SwapFileUsage},
    {Property::FreeSystemRes, &TSysInfo::FreeSystemRes},
    {Property::FreeGDIRes, &TSysInfo::FreeGDIRes},
    {Property::FreeUserRes, &TSysInfo::FreeUserRes},
};
static_assert(std::size(kProperties) == TSysInfo::kPropertyCount);

TEST_F(SysInfoTest, ConstructorTakesTheFirstSnapshot) {
  auto info = Make();
  EXPECT_EQ(info->RegOrganisation(), "Acme");
  EXPECT_EQ(info->CPUType(), "Intel Pentium");
  EXPECT_EQ(info->WinType(), "Windows 95");
  EXPECT_EQ(info->WinVersion(), "4.10");
  EXPECT_EQ(info->WinBuild(), "1998");
  EXPECT_EQ(info->MemUsage(), "37 %");
  EXPECT_EQ(info->DriveC(), "3072 MB");
  EXPECT_EQ(info->WinInstallDate(), "26.09.1998 09:25:20");
  EXPECT_EQ(info->WinTempPath(), "C:\\WINDOWS\\TEMP");
  EXPECT_EQ(info->NetUserName(), "user");
  EXPECT_EQ(info->FreeUserRes(), "60 %");
}

TEST_F(SysInfoTest, EveryPropertyReadsItsOwnText) {
  auto info = Make();
  std::size_t position = 0;
  for (const auto& entry : kProperties) {
    SCOPED_TRACE(position);
    EXPECT_EQ(static_cast<std::size_t>(entry.property), position++);
    EXPECT_EQ(&info->Text(entry.property), &((*info).*entry.getter)());
  }
}

TEST_F(SysInfoTest, WritingAnyPropertyRaisesAndChangesNothing) {
  auto info = Make();
  for (const auto& row : kProperties) {
    SCOPED_TRACE(static_cast<int>(row.property));
    const std::string before = info->Text(row.property);
    ExpectRaises([&] { info->SetProperty(row.property, "42 %"); }, "Can't modify a read-only property");
    EXPECT_EQ(info->Text(row.property), before);
  }
}

TEST_F(SysInfoTest, FailedFirstSnapshotLeavesTheConstructorAndTheOwner) {
  framework::TComponent owner(nullptr);
  thunk.failLoadOnCall = 1;
  ExpectRaises([&] { owner.Make<TSysInfo>(services); }, "Can't load USER.EXE!");
  system.memoryFailure = "Cannot read meminfo";
  EXPECT_THROW(owner.Make<TSysInfo>(services), platform::Error);
  // The owner must not hold the failed components: destroying it would free them twice.
}

// Tells when it is destroyed: with its owner, and so with the owner's owner.
class DestructionProbe : public framework::TComponent {
 public:
  DestructionProbe(framework::TComponent* owner, bool& destroyed) : TComponent(owner), destroyed_(destroyed) {}
  ~DestructionProbe() override { destroyed_ = true; }

 private:
  bool& destroyed_;
};

TEST_F(SysInfoTest, OwnerDestroysTheComponent) {
  auto* owner = new framework::TComponent(nullptr);
  auto* info = owner->Make<TSysInfo>(services);
  EXPECT_EQ(info->Owner(), owner);
  bool destroyed = false;
  new DestructionProbe(info, destroyed);
  delete owner;  // the sanitizer build catches a double free
  EXPECT_TRUE(destroyed) << "the component outlived its owner";
}

}  // namespace
