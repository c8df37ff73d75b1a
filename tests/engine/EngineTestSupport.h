// Helpers of the engine tests: the configuration the uninstaller ships, links made the way Wine
// shows a junction, the restart-time deletions, the demo product's installation (with a fixture that lays
// one out per test) and its journal, and the hooks' expected journal lines.
#pragma once

#include "support/WineTestSupport.h"

#include "base/ScopedHandle.h"
#include "config/SetupConfig.h"
#include "engine/UninstallTask.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace enginetest {

// The project file and root list that the built Uninstall.exe carries, loaded as the program does.
std::unique_ptr<CSetupConfig> LoadShippedConfig();
bool LoadShippedConfig(CSetupConfig& config);
bool LoadShippedConfig(IUninstallTask& task);

// Links and drives made with the host's system calls (tests/support/WineTestSupport.h).
using wintest::MakeDirectoryLink;
using wintest::MakeFileLink;
using wintest::MapDrive;

// Simulates a restart of Windows: pending deletions and RunOnce values are carried out.
void SimulateRestart();

// The demo product's components and its installer in the build.
std::wstring DemoFile(const std::wstring& name);
// Runs demo_install.exe for dir; true when it succeeded.
bool InstallDemoProduct(const std::wstring& dir);

// Points the demo components' journal at a fresh file in the temporary directory and answers its path.
std::wstring UseFreshJournal();
// The journal's lines without their line ends.
std::vector<std::wstring> ReadJournal();

// Starts a program with a command-line tail without waiting; the process handle, empty on failure.
UniqueHandle StartProgram(const std::wstring& path, const std::wstring& tail);

// Waits until the journal has a line that begins with prefix; false on time-out.
bool WaitForJournalLine(const std::wstring& prefix, DWORD timeoutMs = 10000);

bool IsRunning(const UniqueHandle& process);

// The journal lines of the demo product's hooks when the engine calls them for installDir, grouped
// by the step that calls them; the App Paths lists in the order the registry enumerates them.
struct HookJournal {
    std::vector<std::wstring> projectEntries;  // the project file's uninstall programs, then its rundll entries
    std::vector<std::wstring> runList;
    std::vector<std::wstring> filePe;
    std::wstring hardwix;
    std::wstring homepageGuard;
};
HookJournal ExpectedHookJournal(const std::wstring& installDir);

// The log's lines without their time stamps.
std::vector<std::wstring> LogLines();

// A fresh installation of the demo product in installDir for each test, a fresh journal and log,
// and the product's programs a test starts, ended after it.
// Running processes of the uninstaller, under either of its names.
std::set<DWORD> UninstallerProcesses();
// Ends every running uninstaller, so that a test that failed half-way leaves none over the installation.
void EndUninstallers();

class DemoInstallation : public testing::Test {
protected:
    explicit DemoInstallation(std::wstring installDir) : installDir_(std::move(installDir)) {}

    void SetUp() override;
    void TearDown() override;

    // Starts a program and waits until its start is in the journal.
    UniqueHandle& Start(const std::wstring& path, const std::wstring& tail);

    const std::wstring installDir_;
    std::deque<UniqueHandle> started_;
};

}  // namespace enginetest
