#include "measure/sysinfo.h"

#include <algorithm>
#include <charconv>

#include "framework/Exception.h"
#include "framework/Registry.h"
#include "platform/RegistryKeys.h"

namespace measure {

std::uint32_t UserModule16 = 0;
std::uint32_t GetFreeSystemResources16 = 0;

namespace {

using platform::RootKey;

constexpr std::uint16_t kSystemResources = 0;
constexpr std::uint16_t kGdiResources = 1;
constexpr std::uint16_t kUserResources = 2;

// The platform calls fill a 256-byte buffer: at most 255 characters, and the
// text ends at the first zero byte.
constexpr std::size_t kBufferCapacity = 255;

// "%d" of value followed by unit, reusing the text's storage.
void AssignNumber(std::string& text, std::uint64_t value, std::string_view unit) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.assign(digits, result.ptr);
  text.append(unit);
}

void AssignBufferText(std::string& text, const std::string& value) {
  const std::size_t length = std::min({value.find('\0'), value.size(), kBufferCapacity});
  text.assign(value, 0, length);
}

// Whole percent of part in whole, truncated. An empty whole (no memory, no
// swap) has no share to divide: 0. A part beyond the whole counts as all of it.
std::uint64_t TruncatedShare(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return 0;
  __extension__ using Wide = unsigned __int128;
  return static_cast<std::uint64_t>(Wide{std::min(part, whole)} * 100 / whole);
}

void AssignRegistryString(std::string& text, framework::TRegistry& registry, bool keyOpen, std::string_view name) {
  if (keyOpen && registry.ValueExists(name))
    text = registry.ReadString(name);
  else
    text.assign("unknown");
}

const char* ProcessorFamily(std::uint32_t processorType) {
  switch (processorType) {
    case 386: return "Intel 386";
    case 486: return "Intel 486";
    case 586: return "Intel Pentium";
    default: return nullptr;
  }
}

// The keys as opened from the root, made once rather than on every refresh.
const std::string kWindowsKeyFromRoot = "\\" + std::string(platform::kWindowsKey);
const std::string kCurrentVersionKeyFromRoot = "\\" + std::string(platform::kCurrentVersionKey);

constexpr const char* kServicesNeeded = "TSysInfo needs the system, 16-bit thunk and registry services";

const char* PlatformName(std::uint32_t platformId) {
  switch (platformId) {
    case platform::VER_PLATFORM_WIN32s: return "Windows 3.1x/32s";
    case platform::VER_PLATFORM_WIN32_WINDOWS: return "Windows 95";
    case platform::VER_PLATFORM_WIN32_NT: return "Windows NT";
    default: return nullptr;
  }
}

}  // namespace

std::uint16_t QueryFreeResources(platform::IThunk16& thunk16, std::uint16_t kind) {
  UserModule16 = thunk16.LoadLibrary16("user.exe");
  if (UserModule16 < 32) throw framework::Exception("Can't load USER.EXE!");
  // USER stays loaded in the system anyway, so the handle can go before the lookup.
  thunk16.FreeLibrary16(UserModule16);
  GetFreeSystemResources16 = thunk16.GetProcAddress16(UserModule16, "GetFreeSystemResources");
  if (GetFreeSystemResources16 == 0) throw framework::Exception("Can't get address of GetFreeSystemResources!");
  return thunk16.QT_Thunk(GetFreeSystemResources16, kind);
}

TSysInfo::TSysInfo(framework::TComponent* owner, const platform::Services& services)
    : TComponent(owner),
      system_(platform::Required(services.system, kServicesNeeded)),
      thunk16_(platform::Required(services.thunk16, kServicesNeeded)),
      registry_(platform::Required(services.registry, kServicesNeeded)) {
  Refresh();
}

void TSysInfo::Refresh() {
  ReadRegistryIdentity();
  ReadInstallDate();
  ReadProcessor();
  ReadVersion();
  ReadMemory();
  ReadDriveC();
  ReadPathsAndNames();
  ReadFreeResources();
}

void TSysInfo::ReadRegistryIdentity() {
  framework::TRegistry registry(registry_);
  registry.SetRootKey(RootKey::LocalMachine);
  registry.OpenKey(kWindowsKeyFromRoot, false);
  const bool subkeyOpen = registry.OpenKey("CurrentVersion", false);
  AssignRegistryString(regOrganisation_, registry, subkeyOpen, "RegisteredOrganization");
  AssignRegistryString(regOwner_, registry, subkeyOpen, "RegisteredOwner");
}

void TSysInfo::ReadInstallDate() {
  std::uint8_t bytes[4] = {};
  {
    framework::TRegistry registry(registry_);
    registry.SetRootKey(RootKey::LocalMachine);
    registry.OpenKey(kCurrentVersionKeyFromRoot, false);
    registry.ReadBinaryData("FirstInstallDateTime", bytes, sizeof bytes);
  }
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                              static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  // An absent value leaves zero, which is no date: the text is empty then.
  winInstallDate_.assign(installDateText_.Text(value));
}

void TSysInfo::ReadProcessor() {
  if (const char* family = ProcessorFamily(system_.ProcessorType())) cpuType_.assign(family);
}

void TSysInfo::ReadVersion() {
  platform::OsVersionInfo version;  // a failed call leaves it zero
  system_.GetVersionEx(version);
  if (const char* name = PlatformName(version.dwPlatformId)) winType_.assign(name);
  AssignNumber(winVersion_, version.dwMajorVersion, ".");
  char digits[10];
  const auto minor = std::to_chars(digits, digits + sizeof digits, version.dwMinorVersion);
  winVersion_.append(digits, minor.ptr);
  AssignNumber(winBuild_, version.dwBuildNumber & 0xFFFFu, "");
}

void TSysInfo::ReadMemory() {
  platform::MemoryStatus memory;
  system_.GlobalMemoryStatus(memory);
  const std::uint64_t total = memory.TotalPhys;
  const std::uint64_t available = memory.AvailPhys;
  const std::uint64_t pageFile = memory.TotalPageFile;
  const std::uint64_t pageFileFree = std::min(memory.AvailPageFile, pageFile);
  AssignNumber(memTotal_, total / 1024, " KB");
  AssignNumber(memAvailable_, available / 1024, " KB");
  AssignNumber(memUsage_, TruncatedShare(available, total), " %");
  AssignNumber(swapFileSetting_, pageFile / 1024, " KB");
  AssignNumber(swapFileSize_, (pageFile - pageFileFree) / 1024, " KB");
  // The free share is truncated before it is taken from 100, so the used
  // share comes out rounded up. Without a page file nothing is used.
  AssignNumber(swapFileUsage_, pageFile == 0 ? 0 : 100 - TruncatedShare(pageFileFree, pageFile), " %");
}

void TSysInfo::ReadDriveC() {
  if (const auto bytes = system_.DriveCTotalBytes())
    AssignNumber(driveC_, *bytes / 1048576, " MB");
  else
    driveC_.clear();
}

void TSysInfo::ReadPathsAndNames() {
  AssignBufferText(winPath_, system_.WindowsDirectory());
  AssignBufferText(winTempPath_, system_.ExpandEnvironmentStrings("%TEMP%"));
  AssignBufferText(netComputerName_, system_.ComputerName());
  AssignBufferText(netUserName_, system_.UserName());
}

void TSysInfo::ReadFreeResources() {
  AssignNumber(freeSystemRes_, QueryFreeResources(thunk16_, kSystemResources), " %");
  AssignNumber(freeGDIRes_, QueryFreeResources(thunk16_, kGdiResources), " %");
  AssignNumber(freeUserRes_, QueryFreeResources(thunk16_, kUserResources), " %");
}

const std::string& TSysInfo::Text(Property property) const {
  switch (property) {
    case Property::RegOrganisation: return regOrganisation_;
    case Property::RegOwner: return regOwner_;
    case Property::CPUType: return cpuType_;
    case Property::WinType: return winType_;
    case Property::WinVersion: return winVersion_;
    case Property::WinBuild: return winBuild_;
    case Property::MemAvailable: return memAvailable_;
    case Property::MemTotal: return memTotal_;
    case Property::MemUsage: return memUsage_;
    case Property::DriveC: return driveC_;
    case Property::WinInstallDate: return winInstallDate_;
    case Property::WinPath: return winPath_;
    case Property::WinTempPath: return winTempPath_;
    case Property::NetComputerName: return netComputerName_;
    case Property::NetUserName: return netUserName_;
    case Property::SwapFileSetting: return swapFileSetting_;
    case Property::SwapFileSize: return swapFileSize_;
    case Property::SwapFileUsage: return swapFileUsage_;
    case Property::FreeSystemRes: return freeSystemRes_;
    case Property::FreeGDIRes: return freeGDIRes_;
    case Property::FreeUserRes: return freeUserRes_;
  }
  throw std::out_of_range("TSysInfo: no such property");
}

void TSysInfo::SetProperty(Property, std::string_view) {
  throw framework::Exception("Can't modify a read-only property");
}

}  // namespace measure
