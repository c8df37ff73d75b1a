#include "startup/Relaunch.h"

#include "base/LaunchingProcess.h"
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/TempName.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "config/ProductInfo.h"
#include "engine/DeleteTree.h"
#include "engine/ResumeRecord.h"
#include "engine/RunProgram.h"
#include "net/Statistic.h"
#include "startup/CallerCheck.h"
#include "startup/CommandParser.h"
#include "startup/InstanceMutex.h"
#include "startup/StartupLog.h"
#include "startup/WorkDirectory.h"
#include "sysinfo/NtVersion.h"
#include "sysinfo/ParentProcess.h"
#include "sysinfo/ProcessImagePath.h"
#include "trust/VerifiedFile.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace {

constexpr DWORD kTempDirChars = 1024;
// How long the first launch waits, after it started the copy, for its report of who started it.
constexpr DWORD kLaunchReportWaitMs = 3000;
// How long the copy holds its first launch: that wait, and a second for the rest of its end.
constexpr DWORD kFirstLaunchHoldMs = kLaunchReportWaitMs + 1000;
constexpr DWORD kImagePathChars = 1024;

// The installation directory an interrupted uninstall recorded; otherwise the registered one, or the own
// directory when the registration is missing but the main executable sits there (the registration is then
// written again). An interrupted uninstall may have removed the registration and the main executable
// already: only the uninstaller's own files are needed to finish it.
std::optional<std::wstring> ResolveInstallDir(std::optional<std::wstring> dir)
{
    if (const std::optional<ResumeRecord> record = ReadResumeRecord()) {
        return record->installDir;
    }
    const std::wstring mainExe = GetMainExeName();
    if (!dir) {
        const std::wstring ownDir = GetModuleDirectory();
        if (!FileExists(PathJoin(ownDir, mainExe))) {
            return std::nullopt;
        }
        RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kInstallDirValue, KEY_WOW64_32KEY);
        RegWriteStringNoTerminator(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kInstallDirValue, ownDir,
                                   KEY_WOW64_32KEY);
        dir = ownDir;
    }
    if (!FileExists(PathJoin(*dir, mainExe))) {
        return std::nullopt;
    }
    return dir;
}

bool CopyInto(const std::wstring& from, const std::wstring& to)
{
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

// The uninstaller (or its legacy name), the identity file and the two libraries.
bool CopyProductFiles(const std::wstring& installDir, const std::wstring& workDir)
{
    std::wstring uninstaller = PathJoin(installDir, product::kUninstallerName);
    if (!FileExists(uninstaller)) {
        uninstaller = PathJoin(installDir, product::kLegacyUninstallerName);
    }
    if (!CopyInto(uninstaller, PathJoin(workDir, product::kUninstallerName))) {
        return false;
    }
    const std::wstring identity = PathJoin(installDir, product::kIdentityFile);
    if (FileExists(identity) && !CopyInto(identity, PathJoin(workDir, product::kIdentityFile))) {
        return false;
    }
    CopyInto(PathJoin(installDir, product::kHttpLibrary), PathJoin(workDir, product::kWorkHttpLibrary));
    return CopyInto(PathJoin(installDir, product::kArchiveLibrary), PathJoin(workDir, product::kWorkArchiveLibrary));
}

// The only report of start-up that waits for the network: sent on its report thread, which the first launch
// waits for (WaitForLaunchReport) after it started the copy, so that the copy's start up runs meanwhile; a
// machine that counts itself offline does not send it at all.
void StartLaunchReport()
{
    const std::wstring parentPath = GetParentProcessPath();
    Log(L"parent process path= %s", parentPath.c_str());
    NtVersion version;
    const std::wstring versionText =
        GetNtVersionNumbers(version) ? FormatString(L"%d.%d", static_cast<int>(version.major),
                                                    static_cast<int>(version.minor))
                                     : std::wstring();
    const std::wstring extra = FormatString(L"&ex1=%s&ex2=%s", PercentEncode(ParentNameFromPath(parentPath)).c_str(),
                                            PercentEncode(versionText).c_str());
    CStatistic::Instance()->Report(L"uninstall_from", extra.c_str(), false);
}

// Waits at most kLaunchReportWaitMs for the report StartLaunchReport sent.
void WaitForLaunchReport()
{
    if (!CStatistic::Instance()->WaitForPendingReports(kLaunchReportWaitMs)) {
        Log(L"uninstall_from not sent within %u ms, going on", static_cast<unsigned>(kLaunchReportWaitMs));
    }
}

// The optional system-core library under "Utils"; a failure is ignored.
void CopySysCore(const std::wstring& installDir, const std::wstring& workDir)
{
    const std::wstring utils = PathJoin(workDir, product::kWorkUtilsDir);
    CreateDirectoryTree(utils);
    CopyInto(PathJoin(installDir, product::kSysCoreLibrary), PathJoin(workDir, product::kSysCoreLibrary));
}

// A fresh work directory with the uninstaller, its libraries and the identity file, marked as the uninstaller's
// own (marker holds the mark until this process ends); the path of the uninstaller there, or nothing when the
// directory or a needed file could not be made (the directory is then removed again).
std::optional<std::wstring> PrepareWorkDirectory(const std::wstring& installDir, UniqueHandle& marker)
{
    const std::wstring workDir = ChooseFreshTempPath(GetTempDirectory(kTempDirChars));
    if (!CreateSecuredWorkDirectory(workDir)) {
        return std::nullopt;
    }
    marker = MarkWorkDirectory(workDir);
    if (!CopyProductFiles(installDir, workDir)) {
        marker.Reset();
        DeleteTreeForce(workDir);
        return std::nullopt;
    }
    CopySysCore(installDir, workDir);
    return PathJoin(workDir, product::kUninstallerName);
}

// Checks the copy and starts it; the checked file stays open against changes until its process has been
// started. The single-instance mutex is given up first: the copy takes it at its start, while this process
// may still be waiting for its report.
bool StartCheckedCopy(const std::wstring& copy, const wchar_t* tail)
{
    CVerifiedFile checked;
    if (!checked.OpenMakerSigned(copy)) {
        return false;
    }
    const bool silent = CCommandParser::Instance()->IsSilent();
    const std::wstring commandLine =
        BuildCopyCommandLine(tail != nullptr ? tail : L"", silent, silent ? MakeCallToken() : std::wstring());
    InstanceMutex().ReleaseAll();
    return RunProgram(copy.c_str(), commandLine.c_str(), SW_SHOWNORMAL, false, false, nullptr, 0);
}

// Whether the process began before this one: a parent that ended long ago may have left its id to a later
// process.
bool StartedBeforeThisProcess(HANDLE process)
{
    FILETIME created = {}, ownCreated = {}, unused = {};
    return GetProcessTimes(process, &created, &unused, &unused, &unused) &&
           GetProcessTimes(GetCurrentProcess(), &ownCreated, &unused, &unused, &unused) &&
           CompareFileTime(&created, &ownCreated) < 0;
}

// Whether path is the installation directory's uninstaller, under its name or its legacy name.
bool IsInstalledUninstaller(const std::wstring& path, const std::wstring& installDir)
{
    return EqualsNoCase(path, PathJoin(installDir, product::kUninstallerName)) ||
           EqualsNoCase(path, PathJoin(installDir, product::kLegacyUninstallerName));
}

// Whether the copy, parsing line, finds "/READYUNINSTALL" and, when silent, exactly this call token.
bool CopySeesOwnSwitches(const std::wstring& line, bool silent, const std::wstring& token)
{
    CCommandParser copy;
    copy.Parse(line.c_str());
    std::wstring seenToken;
    return copy.HasSwitch(switches::kReadyUninstall) &&
           (!silent || (copy.GetValue(switches::kCallToken, seenToken) && seenToken == token));
}

}  // namespace

std::wstring ParentNameFromPath(const std::wstring& path)
{
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) {
        return std::wstring();
    }
    const std::wstring name = path.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(0, dot);
}

std::wstring BuildCopyCommandLine(const std::wstring& tail, bool silent, const std::wstring& token)
{
    std::wstring own = std::wstring(L"  ") + switches::kReadyUninstall;
    if (silent) {
        own += std::wstring(L"  ") + switches::kCallToken + L"=" + token;
    }
    // A tail that ends inside an open quote would swallow the switches behind it: a closing quote ends
    // the group first, after as many backslashes again as the tail ends with, so that they still read as
    // themselves. Each candidate is checked by reading it back as the copy will.
    const size_t lastOther = tail.find_last_not_of(L'\\');
    const size_t trailingBackslashes = lastOther == std::wstring::npos ? tail.size() : tail.size() - lastOther - 1;
    for (const std::wstring& closer : {std::wstring(), std::wstring(trailingBackslashes, L'\\') + L'"'}) {
        const std::wstring line = tail + closer + own;
        if (CopySeesOwnSwitches(line, silent, token)) {
            return line;
        }
    }
    return own;
}

bool PrepareAndRelaunch(const wchar_t* tail, const std::optional<std::wstring>& registeredDir)
{
    const std::optional<std::wstring> installDir = ResolveInstallDir(registeredDir);
    if (!installDir) {
        LogRefusedStart(GetModuleDirectory(), L"no installation of the product found");
        return false;
    }
    // The report's round trip runs alongside the copying, the copy's signature check and the copy's start.
    StartLaunchReport();
    UniqueHandle marker;
    const std::optional<std::wstring> copy = PrepareWorkDirectory(*installDir, marker);
    const bool started = copy && StartCheckedCopy(*copy, tail);
    if (!copy) {
        LogRefusedStart(*installDir, L"the work directory could not be made from the installation");
    } else if (!started) {
        LogRefusedStart(*copy, L"the copy was refused or could not be started");
        marker.Reset();
        DeleteTreeForce(PathDirectory(*copy));
    }
    // What earlier copies left behind goes while the report is under way.
    SweepStaleWorkDirectories();
    // The copy's reports wait for the end of this process (HoldFirstLaunch): this report arrives first.
    WaitForLaunchReport();
    return started;
}

void HoldFirstLaunch(const std::wstring& installDir)
{
    DWORD parentId = 0;
    if (!IsFirstLaunchWorkDir(GetModuleDirectory()) || !QueryParentProcessId(parentId)) {
        return;
    }
    UniqueHandle parent(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parentId));
    if (!parent || !StartedBeforeThisProcess(parent.Get()) ||
        !IsInstalledUninstaller(QueryProcessImagePath(parentId, kImagePathChars).path, installDir)) {
        return;
    }
    LaunchingProcess().Hold(std::move(parent), kFirstLaunchHoldMs);
}
