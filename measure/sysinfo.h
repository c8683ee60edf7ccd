#pragma once
// TSysInfo: the snapshot of the machine's figures (memory, page file, free
// resources, drive C, system identity, paths and names), each published as a
// read-only text. Refresh takes a new snapshot; the constructor takes the first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/Component.h"
#include "measure/DosDateTime.h"
#include "platform/Services.h"

namespace measure {

class TSysInfo : public framework::TComponent {
 public:
  // In declaration order.
  enum class Property : std::uint8_t {
    RegOrganisation,
    RegOwner,
    CPUType,
    WinType,
    WinVersion,
    WinBuild,
    MemAvailable,
    MemTotal,
    MemUsage,
    DriveC,
    WinInstallDate,
    WinPath,
    WinTempPath,
    NetComputerName,
    NetUserName,
    SwapFileSetting,
    SwapFileSize,
    SwapFileUsage,
    FreeSystemRes,
    FreeGDIRes,
    FreeUserRes,
  };
  static constexpr std::size_t kPropertyCount = 21;

  // Uses services.system, services.thunk16 and services.registry, which must
  // outlive the component. Runs Refresh; its failure leaves the constructor.
  TSysInfo(framework::TComponent* owner, const platform::Services& services);

  // Re-reads every figure, assigning each text as soon as it is computed; a
  // failure ends the refresh there, so the later texts keep their old values.
  void Refresh();

  const std::string& RegOrganisation() const { return regOrganisation_; }
  const std::string& RegOwner() const { return regOwner_; }
  const std::string& CPUType() const { return cpuType_; }
  const std::string& WinType() const { return winType_; }
  const std::string& WinVersion() const { return winVersion_; }
  const std::string& WinBuild() const { return winBuild_; }
  const std::string& MemAvailable() const { return memAvailable_; }
  const std::string& MemTotal() const { return memTotal_; }
  // The free share, despite its name.
  const std::string& MemUsage() const { return memUsage_; }
  const std::string& DriveC() const { return driveC_; }
  const std::string& WinInstallDate() const { return winInstallDate_; }
  const std::string& WinPath() const { return winPath_; }
  const std::string& WinTempPath() const { return winTempPath_; }
  const std::string& NetComputerName() const { return netComputerName_; }
  const std::string& NetUserName() const { return netUserName_; }
  const std::string& SwapFileSetting() const { return swapFileSetting_; }
  const std::string& SwapFileSize() const { return swapFileSize_; }
  // The used share.
  const std::string& SwapFileUsage() const { return swapFileUsage_; }
  const std::string& FreeSystemRes() const { return freeSystemRes_; }
  const std::string& FreeGDIRes() const { return freeGDIRes_; }
  const std::string& FreeUserRes() const { return freeUserRes_; }

  // The same texts by property.
  const std::string& Text(Property property) const;
  // The write accessor all properties share: it raises "Can't modify a
  // read-only property" and changes nothing.
  [[noreturn]] void SetProperty(Property property, std::string_view value);

 protected:
  ~TSysInfo() override = default;

 private:
  void ReadRegistryIdentity();
  void ReadInstallDate();
  void ReadProcessor();
  void ReadVersion();
  void ReadMemory();
  void ReadDriveC();
  void ReadPathsAndNames();
  void ReadFreeResources();

  platform::ISystem& system_;
  platform::IThunk16& thunk16_;
  platform::IRegistry& registry_;

  // Declaration order, but for MemTotal before MemAvailable.
  std::string regOrganisation_;
  std::string regOwner_;
  std::string cpuType_;
  std::string winType_;
  std::string winVersion_;
  std::string winBuild_;
  std::string memTotal_;
  std::string memAvailable_;
  std::string memUsage_;
  std::string driveC_;
  std::string winInstallDate_;
  std::string winPath_;
  std::string winTempPath_;
  std::string netComputerName_;
  std::string netUserName_;
  std::string swapFileSetting_;
  std::string swapFileSize_;
  std::string swapFileUsage_;
  std::string freeSystemRes_;
  std::string freeGDIRes_;
  std::string freeUserRes_;

  DosDateTimeTextCache installDateText_;
};

// The free percentage that the 16-bit USER module reports for kind 0
// (system), 1 (GDI) or 2 (USER). Loads, releases and looks up anew on every
// call; raises "Can't load USER.EXE!" or "Can't get address of
// GetFreeSystemResources!".
std::uint16_t QueryFreeResources(platform::IThunk16& thunk16, std::uint16_t kind);

// The module handle and procedure address of the most recent
// QueryFreeResources.
extern std::uint32_t UserModule16;
extern std::uint32_t GetFreeSystemResources16;

}  // namespace measure
