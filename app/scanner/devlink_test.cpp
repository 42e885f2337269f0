/*
 * Runs CDevlink against installed driver builds and checks both its return codes and what actually
 * reached the driver. The fixture installs a build, and DriverHooks opens the same installed file
 * to load a scenario and to read back the connected scanner and the parameter log. The connection
 * settings are written through the application object, from which Open reads them. The builds
 * differ in which functions they export, which covers the optional and the required bindings
 * separately.
 */
#include "app/scanner/devlink.h"
#include "app/settings/product_names.h"
#include "app/testing/app_test_environment.h"

#include <afx/win_app.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using app_testing::AppTestEnvironment;
using app_testing::DriverHooks;
namespace fs = std::filesystem;

// The USB scanner is the one automatic probing picks, so a connection to the network scanner
// proves that the stored serial or address was used.
constexpr char kTwoScanners[] =
    "device usb \"Usb Scanner\" SER-USB\n"
    "device network \"Net Scanner\" SER-NET address 192.168.1.5\n";

class Devlink : public ::testing::Test {
 protected:
  // The key must be named before settings are stored or read, since the profile calls work below
  // it.
  void SetUp() override {
    app_.SetAppName(GetProductTitle());
    app_.SetRegistryKey("Tarsk Electronics Inc.");
  }
  // Installs a driver build and takes hold of its test hooks.
  void Install(const char* variant) {
    // The driver has to be in place before the hooks open it by its installed path.
    env_.InstallDriver(variant);
    hooks_ = std::make_unique<DriverHooks>(env_.InstalledDriverPath());
    ASSERT_TRUE(hooks_->loaded());
    hooks_->LoadScenario(kTwoScanners);
  }
  // Writes the same section and names that Open reads. The address passes through int and returns
  // as the same 32 bits, also for values above 0x7FFFFFFF.
  void StoreConnection(int method, const char* serial, DWORD address) {
    app_.WriteProfileInt("Connection", "Method", method);
    app_.WriteProfileString("Connection", "Serial", serial);
    app_.WriteProfileInt("Connection", "FixedIPAddress", static_cast<int>(address));
  }

  // Members are destroyed in reverse order, so the hooks let go of the driver before the
  // application and the environment disappear.
  AppTestEnvironment env_;
  CWinApp app_;
  std::unique_ptr<DriverHooks> hooks_;
};

// One row: what is stored, and what Open must return and connect to.
struct ConnectionCase {
  const char* name;
  int method;  // 0: nothing stored
  const char* serial;
  DWORD address;
  KdxResult result;
  const char* connected;  // the scanner the driver connected to, or ""
};

// Lets GoogleTest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const ConnectionCase& c, std::ostream* os) {
  *os << c.name;
}

class DevlinkConnection : public Devlink, public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(DevlinkConnection, ProbesByTheStoredMethod) {
  const ConnectionCase& c = GetParam();
  Install(app_testing::kDriver);
  // For method 0 the store stays empty, which exercises the defaults.
  if (c.method) StoreConnection(c.method, c.serial, c.address);
  CDevlink scanner;
  EXPECT_EQ(scanner.Open(), c.result);
  EXPECT_EQ(scanner.IsOpen(), c.result == 0 ? 1 : 0);
  // The opening flag must be cleared on failure too, or each later Open would be refused as still
  // in progress.
  EXPECT_EQ(scanner.IsOpening(), 0);
  EXPECT_EQ(hooks_->ConnectedScanner(), c.connected);
}

// Several rows also store values that the chosen method must ignore: "Automatic" has the network
// scanner's serial and address but still expects the USB one. 0xC0A80105 reads as 192, 168, 1, 5
// and matches the network scanner; the reversed 0x0501A8C0 reads as 5, 1, 168, 192 and matches
// none.
INSTANTIATE_TEST_SUITE_P(
    Methods, DevlinkConnection,
    ::testing::Values(
        ConnectionCase{"NothingStoredProbesAutomatically", 0, "", 0, 0, "Usb Scanner"},
        ConnectionCase{"Automatic", 1, "SER-NET", 0xC0A80105, 0, "Usb Scanner"},
        ConnectionCase{"FixedAddress", 2, "SER-USB", 0xC0A80105, 0, "Net Scanner"},
        ConnectionCase{"FixedAddressZeroIsFourZeros", 2, "", 0, kdx::kErrNoScanner, ""},
        ConnectionCase{"AddressBytesMostSignificantFirst", 2, "", 0x0501A8C0, kdx::kErrNoScanner, ""},
        ConnectionCase{"Serial", 4, "SER-NET", 0, 0, "Net Scanner"},
        ConnectionCase{"UnknownSerial", 4, "SER-NONE", 0xC0A80105, kdx::kErrNoScanner, ""},
        ConnectionCase{"MethodThreeIsRefused", 3, "SER-USB", 0xC0A80105, kdx::kErrNoScanner, ""},
        ConnectionCase{"MethodZeroIsRefused", -1, "SER-USB", 0, kdx::kErrNoScanner, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Methods 2 and 4 go through the optional probe2 function and fail here, while method 1 needs only
// the required probe. One scanner object serves all three attempts, so this also shows that a
// failed Open can be repeated with new settings.
TEST_F(Devlink, DriverWithoutOptionalFunctions) {
  Install(app_testing::kDriverWithoutOptional);
  StoreConnection(2, "", 0xC0A80105);
  CDevlink scanner;
  EXPECT_EQ(scanner.Open(), kdx::kErrNotSupported);
  EXPECT_EQ(hooks_->ConnectedScanner(), "");
  StoreConnection(4, "SER-NET", 0);
  EXPECT_EQ(scanner.Open(), kdx::kErrNotSupported);
  StoreConnection(1, "", 0);
  ASSERT_EQ(scanner.Open(), 0);  // the library stayed loaded; automatic needs no optional function
  // Starts at null so that the check below shows the refused call left the list pointer alone.
  std::int32_t count = -1;
  DeviceListEntry* list = nullptr;
  EXPECT_EQ(scanner.GetDeviceList(KDX_DEVICES_ALL, &count, &list), kdx::kErrNotSupported);
  EXPECT_EQ(list, nullptr);
}

TEST_F(Devlink, DriverMissingARequiredFunctionIsNotUsed) {
  Install(app_testing::kDriverWithoutRequired);
  hooks_->Connect();  // a call reaching the driver would now be recorded
  CDevlink scanner;
  EXPECT_EQ(scanner.Open(), kdx::kErrDriverNotFound);
  EXPECT_EQ(scanner.IsOpen(), 0);
  // The library itself is loaded at this point; only the cleared function table keeps these calls
  // from the driver.
  EXPECT_EQ(scanner.ParSet(KDX_PAR_8, 0), kdx::kErrDriverNotFound);
  char text[260];
  std::int32_t size = sizeof text;
  EXPECT_EQ(scanner.FormatString(27, text, &size), kdx::kErrDriverNotFound);
  EXPECT_EQ(hooks_->ParameterLog(), "");
  EXPECT_EQ(scanner.Open(), kdx::kErrDriverNotFound);  // binds again, fails again
}

// Also covers Close on a scanner that has neither a library nor a connection.
TEST_F(Devlink, NoDriverInstalled) {
  CDevlink scanner;
  EXPECT_EQ(scanner.Open(), kdx::kErrDriverNotFound);
  EXPECT_EQ(scanner.Probe(), kdx::kErrDriverNotFound);
  scanner.Close();
}

TEST_F(Devlink, NeverLoadsTheDriverFromTheCurrentDirectory) {
  // A driver in the current directory and nowhere else.
  const fs::path here = env_.root() / "cwd";
  fs::create_directories(here);
  fs::create_symlink(
      fs::path(SCANDESK_BINARY_DIR) / "lib" / "scandesk" / app_testing::kDriver / "libTarsDrova.so",
      here / "libTarsDrova.so");
  // The old directory is restored before the expectation, so a failure here does not leave the
  // following tests in another place.
  const fs::path before = fs::current_path();
  fs::current_path(here);
  CDevlink scanner;
  const KdxResult result = scanner.Open();
  fs::current_path(before);
  EXPECT_EQ(result, kdx::kErrDriverNotFound);
}

TEST_F(Devlink, FindsTheDriverThroughTheMachineProgramFilesValue) {
  Install(app_testing::kDriver);
  const fs::path elsewhere = env_.root() / "machine-programs";
  fs::create_directories(elsewhere);
  // Moving the maker's folder away makes the search below the shell's folder fail, so only the
  // registry value can lead to the driver.
  fs::rename(env_.ProgramFiles() / "Tarsk Electronics", elsewhere / "Tarsk Electronics");
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string folder = elsewhere.string();
  // The size counts the terminating zero, as REG_SZ data requires.
  ASSERT_EQ(RegSetValueExA(key, "ProgramFilesDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>(folder.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
  CDevlink scanner;
  EXPECT_EQ(scanner.Open(), 0);
}

TEST_F(Devlink, CloseSavesSettingsDisconnectsAndForgetsTheDriver) {
  Install(app_testing::kDriver);
  CDevlink scanner;
  ASSERT_EQ(scanner.Open(), 0);
  EXPECT_EQ(scanner.Open(), 0);  // already open: nothing happens
  // An empty log shows that neither Open changed a driver parameter.
  EXPECT_EQ(hooks_->ParameterLog(), "");
  scanner.Close();
  EXPECT_EQ(scanner.IsOpen(), 0);
  const std::string settings = (env_.SettingsFolder() / "QX770k.ini").string();
  // The only parameter set during the whole session is 187, with the path of the settings file,
  // and it comes from Close.
  EXPECT_EQ(hooks_->ParameterLog(), "187 \"" + settings + "\"\n");
  EXPECT_TRUE(fs::exists(settings));
  EXPECT_EQ(hooks_->ConnectedScanner(), "");  // terminated

  // With the driver connected behind its back, a closed scanner still calls nothing.
  ASSERT_TRUE(hooks_->Connect());
  EXPECT_EQ(scanner.ParSet(KDX_PAR_8, 0), kdx::kErrDriverNotFound);
  std::int32_t value = 0;
  EXPECT_EQ(scanner.ParGet(KDX_PAR_FEEDER, &value), kdx::kErrDriverNotFound);
  EXPECT_EQ(scanner.StartScan(), kdx::kErrDriverNotFound);
  EXPECT_EQ(scanner.StopScan(), kdx::kErrDriverNotFound);
  EXPECT_EQ(scanner.AbortScan(), kdx::kErrDriverNotFound);
  EXPECT_EQ(scanner.DrvSetDialog(0, nullptr), kdx::kErrDriverNotFound);
  PageRecord record{};
  record.size = sizeof record;
  // The record is filled in properly, so the refusal cannot come from a bad argument.
  EXPECT_EQ(scanner.ReadPage(&record), kdx::kErrDriverNotFound);
  EXPECT_EQ(scanner.ReleaseImage(&record), kdx::kErrDriverNotFound);
  EXPECT_EQ(scanner.Probe2("192.168.1.5", KDX_PROBE_ADDRESS), kdx::kErrDriverNotFound);
  // The log is the same as right after Close, so the refused ParSet did not reach the driver.
  EXPECT_EQ(hooks_->ParameterLog(), "187 \"" + settings + "\"\n");

  // Ends the connection made through the hooks, so that the scanner makes its own.
  ASSERT_TRUE(hooks_->Disconnect());
  EXPECT_EQ(scanner.Open(), 0);  // and opens again
}

TEST_F(Devlink, CloseAfterAFailedProbeOnlyUnloads) {
  Install(app_testing::kDriver);
  StoreConnection(4, "SER-NONE", 0);
  CDevlink scanner;
  ASSERT_EQ(scanner.Open(), kdx::kErrNoScanner);
  // Bound but not connected: the driver's texts are still there.
  char text[260] = {};
  std::int32_t size = sizeof text;
  EXPECT_EQ(scanner.FormatString(kdx::kErrNoScanner, text, &size), 0);
  EXPECT_STRNE(text, "");
  scanner.Close();
  // Nothing was connected, so Close saves no settings: no parameter is set and no file appears.
  EXPECT_EQ(hooks_->ParameterLog(), "");
  EXPECT_FALSE(fs::exists(env_.SettingsFolder() / "QX770k.ini"));
}

TEST(DevlinkCapability, ReportsNoColour) {
  CDevlink scanner;
  // Starts from 9 in each byte, so a flag that was left unwritten would show. No driver is opened,
  // because the answer is fixed.
  ScannerCaps caps{{9, 9, 9, 9}};
  EXPECT_TRUE(scanner.GetCapability(&caps));
  EXPECT_EQ(caps.flags[0], 1);
  EXPECT_EQ(caps.flags[1], 1);
  EXPECT_EQ(caps.flags[2], 1);
  EXPECT_EQ(caps.flags[3], 0);
}

}  // namespace
