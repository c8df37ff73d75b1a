/*
 * Helpers for the engine tests, driven through the demo product: a global gtest environment starts
 * COM on the main thread and points the logger at the test log before any test runs. The demo
 * components write tab-separated lines to a journal file named by an environment variable, which
 * UseFreshJournal sets, StartProgram's children inherit, and ReadJournal and WaitForJournalLine
 * poll. The DemoInstallation fixture reinstalls the product and resets the journal and log per
 * test, then ends the uninstallers and its own started processes afterwards. ExpectedHookJournal
 * builds the journal lines the hooks should write, ordering the App Paths lists by registry
 * enumeration.
 */
#include "EngineTestSupport.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "config/ResourceUnpack.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <cwctype>
#include <sstream>

namespace enginetest {

namespace {

// Set in this process by UseFreshJournal; children created with a null environment block, as
// StartProgram does, inherit it and learn the journal path from it.
constexpr wchar_t kJournalVariable[] = L"KELVO_DEMO_JOURNAL";

// What the program sets up before the engine runs: COM for the XML reader, and the log file.
class EngineEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // The result is not checked; a second initialization on the same thread would still count
        // for the one CoUninitialize in TearDown.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Logger().SetPath(wintest::LogPath());
    }
    void TearDown() override { CoUninitialize(); }
};

// Registered during static initialization, so it exists before RUN_ALL_TESTS; gtest takes
// ownership of the object.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// The names of an App Paths hook list in the order the registry enumerates them.
std::vector<std::wstring> HookListOrder(const wchar_t* subKey)
{
    std::vector<std::wstring> names;
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, PathJoin(product::kAppPathsKey, subKey), KEY_READ);
    // An unopenable key leaves key empty and the loop ends at once, giving an empty list.
    for (DWORD index = 0; key; ++index) {
        wchar_t name[MAX_PATH] = {};
        // Reset on every pass because RegEnumValueW overwrites it with the name's length; a name
        // of MAX_PATH or more characters fails and ends the enumeration there.
        DWORD chars = MAX_PATH;
        // Stops at ERROR_NO_MORE_ITEMS and equally at any other error, keeping the names read so
        // far.
        if (RegEnumValueW(key.Get(), index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        names.push_back(name);
    }
    return names;
}

using HookLines = std::vector<std::pair<std::wstring, std::vector<std::wstring>>>;

// The lines of each listed hook, in the list's registry order.
std::vector<std::wstring> InListOrder(const wchar_t* subKey, const HookLines& hooks)
{
    std::vector<std::wstring> lines;
    // The registry's names drive the order; a hook absent from the list adds nothing, and a listed
    // hook with no expected lines adds nothing either.
    for (const std::wstring& name : HookListOrder(subKey)) {
        for (const auto& hook : hooks) {
            if (_wcsicmp(hook.first.c_str(), name.c_str()) == 0) {
                lines.insert(lines.end(), hook.second.begin(), hook.second.end());
            }
        }
    }
    return lines;
}


}  // namespace

std::unique_ptr<CSetupConfig> LoadShippedConfig()
{
    auto config = std::make_unique<CSetupConfig>();
    // Null on any load failure, so callers must test the pointer before use.
    return LoadShippedConfig(*config) ? std::move(config) : nullptr;
}

namespace {

// Shared by CSetupConfig and IUninstallTask, whose InitConfig calls take the same arguments.
template <class Target>
bool LoadShippedConfigInto(Target& target)
{
    if (!Load7z(wintest::BinFile(L"7z.dll"))) {
        return false;
    }
    // Loaded as a data file so only its resources are read; UniqueModule frees it after InitConfig
    // has returned.
    UniqueModule module(LoadLibraryExW(wintest::BinFile(L"Uninstall.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    return module && target.InitConfig(module.Get(), 209, L"SETUPCONFIG", L"papyr.vtmprj");
}

}  // namespace

bool LoadShippedConfig(CSetupConfig& config) { return LoadShippedConfigInto(config); }

bool LoadShippedConfig(IUninstallTask& task) { return LoadShippedConfigInto(task); }

// A failed ASSERT returns only from this helper; the calling test keeps running unless it checks
// HasFatalFailure.
void SimulateRestart() { ASSERT_EQ(wintest::RunAndWait(L"C:\\windows\\system32\\wineboot.exe -r"), 0); }

std::wstring DemoFile(const std::wstring& name) { return wintest::BinFile(PathJoin(L"demo", name)); }

bool InstallDemoProduct(const std::wstring& dir)
{
    // Both the installer path and the whole /dir= argument are quoted, so spaces in either stay in
    // one argument.
    return wintest::RunAndWait(L"\"" + DemoFile(L"demo_install.exe") + L"\" \"/dir=" + dir + L"\"") == 0;
}

std::wstring UseFreshJournal()
{
    const std::wstring path = PathJoin(GetTempDirectory(), L"kelvo-journal.txt");
    // Removes a previous test's journal so its lines cannot satisfy a later WaitForJournalLine;
    // failure when no file exists is ignored.
    DeleteFileW(path.c_str());
    SetEnvironmentVariableW(kJournalVariable, path.c_str());
    return path;
}

std::vector<std::wstring> ReadJournal()
{
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(kJournalVariable, path, MAX_PATH);
    const std::wstring text = FromUtf8(wintest::ReadFileBytes(path));
    std::vector<std::wstring> lines;
    std::wstringstream stream(text);
    std::wstring line;
    while (std::getline(stream, line)) {
        // Drops the CR left by CRLF line ends, since getline splits only on LF.
        if (!line.empty() && line.back() == L'\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

UniqueHandle StartProgram(const std::wstring& path, const std::wstring& tail)
{
    // CreateProcessW may write into the command line, so a writable string buffer is passed.
    std::wstring line = L"\"" + path + L"\" " + tail;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return UniqueHandle();
    }
    // Only the process handle is kept, and its ownership passes to the caller.
    CloseHandle(info.hThread);
    return UniqueHandle(info.hProcess);
}

bool WaitForJournalLine(const std::wstring& prefix, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right when GetTickCount wraps around.
    while (GetTickCount() - start < timeoutMs) {
        for (const std::wstring& line : ReadJournal()) {
            // rfind at position 0 tests for prefix only; the whole journal is reread on each 20 ms
            // poll.
            if (line.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        Sleep(20);
    }
    return false;
}

bool IsRunning(const UniqueHandle& process)
{
    // A zero wait answers WAIT_TIMEOUT only while the process still runs; an empty handle counts
    // as not running.
    return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

void DemoInstallation::SetUp()
{
    wintest::RemoveTree(installDir_);
    ASSERT_TRUE(InstallDemoProduct(installDir_));
    // Reset after the installation, so the journal and log a test reads begin once the product is
    // in place.
    UseFreshJournal();
    wintest::DeleteLog();
}

std::set<DWORD> UninstallerProcesses()
{
    std::set<DWORD> found;
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry = {sizeof(entry)};
    // A failed snapshot makes Process32FirstW fail, and the set comes back empty.
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        if (EqualsNoCase(entry.szExeFile, product::kUninstallerName) ||
            EqualsNoCase(entry.szExeFile, product::kLegacyUninstallerName)) {
            found.insert(entry.th32ProcessID);
        }
    }
    return found;
}

void EndUninstallers()
{
    for (DWORD id : UninstallerProcesses()) {
        UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        // A process that exited after the snapshot cannot be opened and is skipped.
        if (process) {
            TerminateProcess(process.Get(), 1);
            WaitForSingleObject(process.Get(), 5000);
        }
    }
}

void DemoInstallation::TearDown()
{
    EndUninstallers();
    for (UniqueHandle& process : started_) {
        if (IsRunning(process)) {
            TerminateProcess(process.Get(), 0);
            WaitForSingleObject(process.Get(), 5000);
        }
    }
}

UniqueHandle& DemoInstallation::Start(const std::wstring& path, const std::wstring& tail)
{
    // A deque keeps references from earlier Start calls valid as more handles are pushed.
    started_.push_back(StartProgram(path, tail));
    // The component's first journal line is file name, "main" and the tail; a failed start waits
    // the full default time-out and the test is marked failed, yet the empty handle is still
    // returned.
    EXPECT_TRUE(WaitForJournalLine(PathFileName(path) + L"\tmain\t" + tail)) << testing::PrintToString(path);
    return started_.back();
}

HookJournal ExpectedHookJournal(const std::wstring& installDir)
{
    const auto inDir = [&](const wchar_t* relative) { return PathJoin(installDir, relative); };
    HookJournal journal;
    journal.projectEntries = {
        L"kelvolpi.dll\tDS\t",
        L"rundll.exe\tmain\t--dll=\"" + inDir(L"Utils\\kelvoshell32.dll") +
            L"\" --entry=ShellOpen_Vantomi32W --verb=UnInstall",
        L"kelvoshell32.dll\tShellOpen_Vantomi32W\t--verb=UnInstall",
    };
    journal.runList = InListOrder(
        product::kRunListSubKey,
        {
            {L"plugins\\kelvorun.dll", {L"kelvorun.dll\tUninst\trun-dll capacity=260"}},
            // The run_list programs get the product code word and PID only from beside the product's main program.
            {L"plugins\\kelvorun.exe", {L"kelvorun.exe\tmain\trun-exe --PRODUCT= --PID="}},
            // An answer of 57 asks for a second call with room for 58 characters.
            {L"plugins\\kelvorun.tpi",
             {L"kelvorun.tpi\tUninst\trun-tpi ret=57 capacity=260", L"kelvorun.tpi\tUninst\trun-tpi ret=57 capacity=58"}},
            {L"plugins\\kelvorun_regtest.dll", {L"kelvorun_regtest.dll\tUninst\trun-regtest /Regtest capacity=260"}},
            {L"plugins\\kelvorun_unsigned.dll", {}},
        });
    journal.filePe = InListOrder(product::kFilePeSubKey,
                                 {
                                     {L"kelvoupdate.exe", {L"kelvoupdate.exe\tmain\tpe-exe /uninstall /product=papyr"}},
                                     {L"kelvoguard.dll", {L"kelvoguard.dll\tUninst\tpe-dll"}},
                                     {L"plugins\\kelvofilter.dll", {}},
                                     // Neither a program nor a DLL: nothing is called.
                                     {L"readme.txt", {}},
                                 });
    journal.hardwix = L"Hardwix12.dll\tUninst\t";
    journal.homepageGuard = L"pageward.exe\tmain\t/UnInstallDesk /LockHomePagePath=\"" + inDir(L"Utils\\pageward.exe") +
                            L"\" /Pid=pemo";
    return journal;
}

std::vector<std::wstring> LogLines()
{
    // A line is "yyyy-mm-dd hh:mm:ss " and the message; the process's start line has no time stamp.
    constexpr size_t kStampChars = 20;
    std::vector<std::wstring> lines;
    std::wstringstream stream(wintest::ReadLogText());
    std::wstring line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == L'\r') {
            line.pop_back();
        }
        // 20 characters covers "yyyy-mm-dd hh:mm:ss "; the dash at index 4 tells stamped lines
        // from the start line, and a stamp with no message is dropped.
        if (line.size() > kStampChars && line[4] == L'-') {
            lines.push_back(line.substr(kStampChars));
        }
    }
    return lines;
}

}  // namespace enginetest
