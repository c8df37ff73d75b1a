// What the log tells a support person about a start of the real Uninstall.exe: the line after the
// start-of-log header that names the uninstaller's and the product's versions, Windows and the command
// line, and the one line with the path and the reason of every start that is refused.
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "support/WineTestSupport.h"
#include "sysinfo/NtVersion.h"
#include "sysinfo/OSVersionCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using wintest::BinFile;

constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Papyr";
// "YYYY-MM-DD hh:mm:ss " before every line.
constexpr size_t kTimeStampChars = 20;
constexpr wchar_t kHeader[] = L"================== Start Log:";

// The lines of the log, without their time stamps (the header keeps its own).
std::vector<std::wstring> LogLines()
{
    std::vector<std::wstring> lines;
    const std::wstring text = wintest::ReadLogText();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        const std::wstring line = text.substr(start, end - start);
        start = end + 2;
        if (line.empty() || line == L"\r") {
            continue;
        }
        lines.push_back(line.compare(0, wcslen(kHeader), kHeader) == 0 || line.size() < kTimeStampChars
                            ? line
                            : line.substr(kTimeStampChars));
    }
    return lines;
}

bool Logged(const std::wstring& line)
{
    const std::vector<std::wstring> lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class RunLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        wintest::RemoveTree(kInstallDir);
        wintest::CopyOrFail(BinFile(L"demo\\dovirad.exe"), PathJoin(kInstallDir, product::kDefaultMainExe));
        wintest::SetInstallDirValue(kInstallDir);
        RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, L"run-log");
        copy_ = PathJoin(wintest::MakeScratchDir(L"run-log-copy"), product::kUninstallerName);
        wintest::CopyOrFail(BinFile(L"Uninstall.exe"), copy_);
        wintest::CopyOrFail(BinFile(L"7z.dll"), PathJoin(PathDirectory(copy_), L"7z.dll"));
        wintest::DeleteLog();
    }

    // Runs the copy with the switches after its own path and answers whatever it shows.
    std::wstring RunCopy(const std::wstring& switches)
    {
        const std::wstring commandLine = L"\"" + copy_ + L"\"  " + switches;
        wintest::DialogWatcher dialogs;
        wintest::RetentionWindowCloser leaveAtOnce;
        EXPECT_EQ(wintest::RunAndWait(commandLine), 0);
        return commandLine;
    }

    std::wstring copy_;
};

TEST_F(RunLogTest, TheLineAfterTheHeaderNamesBothVersionsWindowsAndTheCommandLine)
{
    const std::wstring commandLine = RunCopy(L"/READYUNINSTALL");
    NtVersion version;
    ASSERT_TRUE(GetNtVersionNumbers(version));
    const std::wstring expected =
        FormatString(L"uninstaller 1.0.0.1, product 1.2.1.8888, Windows %lu.%lu.%lu %s, command line: %s",
                     version.major, version.minor, version.build, Is64BitOS() ? L"64-bit" : L"32-bit",
                     commandLine.c_str());
    const std::vector<std::wstring> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].compare(0, wcslen(kHeader), kHeader), 0);
    EXPECT_EQ(lines[1], expected);
}

TEST_F(RunLogTest, ARefusedStartLogsItsPathAndItsReason)
{
    struct RefusalCase {
        const char* name;
        std::function<void()> arrange;
        const wchar_t* switches;
        std::function<std::wstring(const std::wstring& copy)> line;
    };
    const std::wstring caller = GetModulePath();
    const std::vector<RefusalCase> cases = {
        {"systemFolder", [] { wintest::SetInstallDirValue(L"C:\\windows"); }, L"/READYUNINSTALL",
         [](const std::wstring&) {
             return L"start refused: the installation directory is not the product's: it is a system folder or a "
                    L"user's folder (C:\\windows), path=C:\\windows";
         }},
        {"noRegistration", [] { wintest::DeleteInstallDirValue(); }, L"/READYUNINSTALL",
         [](const std::wstring&) { return L"start refused: no installation directory is registered, path="; }},
        {"directoryGone", [] { wintest::SetInstallDirValue(L"C:\\Program Files\\Gone"); }, L"/READYUNINSTALL",
         [](const std::wstring&) {
             return L"start refused: the registered installation directory does not exist, "
                    L"path=C:\\Program Files\\Gone";
         }},
        {"otherChannel", [] {}, L"/S  /READYUNINSTALL",
         [&](const std::wstring&) {
             return L"start refused: a silent uninstall is not allowed for this product channel, path=" + caller;
         }},
        {"noCallToken",
         [] { RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, L"vezorire"); },
         L"/S  /READYUNINSTALL",
         [&](const std::wstring&) {
             return L"start refused: the silent copy has no valid call token, path=" + caller;
         }},
        {"damagedConfiguration",
         [&] { wintest::CopyOrFail(BinFile(L"uninstall_damaged_config.exe"), copy_); }, L"/READYUNINSTALL",
         [](const std::wstring& copy) {
             return L"start refused: the configuration the uninstaller carries cannot be read, path=" + copy;
         }},
    };
    for (const RefusalCase& c : cases) {
        SetUp();
        c.arrange();
        RunCopy(c.switches);
        EXPECT_TRUE(Logged(c.line(copy_))) << c.name << "\n" << ToUtf8(wintest::ReadLogText());
    }
}

}  // namespace
