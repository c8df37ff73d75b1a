#include "startup/Startup.h"

#include "base/ComApartment.h"
#include "base/log/SmartLogger.h"
#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "base/WebAddress.h"
#include "config/Installation.h"
#include "config/InstallLocation.h"
#include "config/ProductConstants.h"
#include "config/ProtectedFolders.h"
#include "engine/DeleteTree.h"
#include "engine/Leftovers.h"
#include "engine/PreInitCheck.h"
#include "engine/ResumeRecord.h"
#include "engine/UninstallSession.h"
#include "net/HttpModule.h"
#include "net/Statistic.h"
#include "net/UninstallFeedbackConfig.h"
#include "startup/CallerCheck.h"
#include "startup/CommandParser.h"
#include "startup/InstanceMutex.h"
#include "startup/Relaunch.h"
#include "startup/ReRegistration.h"
#include "startup/SilentUninstall.h"
#include "startup/StartupLog.h"
#include "startup/WorkDirectory.h"
#include "sysinfo/ParentProcess.h"
#include "ui/drawing/DpiScale.h"
#include "ui/pictures/UiEnvironment.h"
#include "ui/screens/MainLoop.h"
#include "ui/window/MessageBox.h"
#include "ui/window/WindowModule.h"

#include <clocale>
#include <memory>
#include <optional>
#include <utility>

#ifndef UNINST_DOWNLOAD_HOST
#error "UNINST_DOWNLOAD_HOST must be defined by the build"
#endif

namespace {

constexpr int kConfigResourceId = 209;
constexpr wchar_t kConfigResourceType[] = L"SETUPCONFIG";
constexpr wchar_t kProjectFileName[] = L"papyr.vtmprj";
constexpr wchar_t kInitFailKey[] = L"{720260B5-154E-483f-A485-0B46C3D6C50D}";
constexpr DWORD kFailureSleepMs = 3000;
// How long the copy waits, after its screens closed, for its last reports to be sent.
constexpr DWORD kReportDrainMs = 5000;
constexpr wchar_t kInstallerDownloadPath[] = L"/kelvo/zuduvavoduzadi_home.exe";

constexpr wchar_t kAlreadyRunningText[] = L"安装或卸载程序已经在运行，点击“确定”退出";
constexpr wchar_t kCorruptedText[] = L"卸载程序已被破坏，请重新下载安装后再进行卸载";

const wchar_t* PreInitCheckText(PreInitResult result)
{
    switch (result) {
    case PreInitResult::kOwnFileUnsigned:
        return kCorruptedText;
    case PreInitResult::kArchiveLibraryUnusable:
        return L"7z.dll文件破坏，请重新下载安装后进行卸载";
    default:
        return L"";
    }
}

// Sets the product code and, when the installation is registered and present, the main executable.
void SetUpStatisticsIdentity(const std::optional<std::wstring>& registeredDir)
{
    CStatistic& statistic = *CStatistic::Instance();
    statistic.SetProductCode(product::kProductCode);
    if (registeredDir && DirectoryExists(*registeredDir)) {
        statistic.SetMainExePath(PathJoin(*registeredDir, product::kDefaultMainExe));
    }
}

// Offers the download of the product installer when the uninstaller cannot work: "重新下载" or "关闭".
void RunCorruptionPrompt()
{
    if (CMessageBox::Show(kCorruptedText, msgbox::kDownloadClose) != IDYES) {
        return;
    }
    const std::wstring address = std::wstring(L"http://") + UNINST_DOWNLOAD_HOST + kInstallerDownloadPath;
    // The desktop shell is reached through COM, which a first launch has not set up otherwise.
    const ComApartment apartment;
    if (!OpenWebAddress(address)) {
        Log(L"download address refused: %s", address.c_str());
    }
}

void ReportInitFailure(const std::wstring& extra)
{
    CStatistic::Instance()->Report(L"unist_init_fail", extra.c_str(), false);
    Sleep(kFailureSleepMs);
}

// The installation directory of an interrupted uninstall, which this run then finishes (its record in
// record); otherwise the registered one. Nothing when it is missing or a folder no product owns (judged by its
// text first, so that a refused form is logged whether or not it leads anywhere).
std::optional<std::wstring> UsableInstallDir(bool reRegistration, const std::optional<std::wstring>& registeredDir,
                                             std::optional<ResumeRecord>& record)
{
    record = reRegistration ? std::nullopt : ReadResumeRecord();
    const std::optional<std::wstring> value = record ? std::optional<std::wstring>(record->installDir)
                                                     : registeredDir;
    if (!value) {
        LogRefusedStart(L"", L"no installation directory is registered");
        return std::nullopt;
    }
    const std::wstring refusal = InstallDirRefusal(*value);
    if (!refusal.empty()) {
        LogRefusedStart(*value, L"the installation directory is not the product's: " + refusal);
        return std::nullopt;
    }
    if (!DirectoryExists(*value)) {
        LogRefusedStart(*value, L"the registered installation directory does not exist");
        return std::nullopt;
    }
    return value;
}

// What a failed pre-initialisation check concerns: the program's own file or the archive library.
void LogPreInitRefusal(PreInitResult result)
{
    if (result == PreInitResult::kArchiveLibraryUnusable) {
        LogRefusedStart(PathJoin(GetModuleDirectory(), product::kWorkArchiveLibrary),
                        L"the archive library is damaged or not signed by the maker");
        return;
    }
    LogRefusedStart(GetModulePath(), L"the uninstaller's own file is not signed by the maker");
}

// At the very end of a process that runs from a work directory, however it ends: the work directory is
// removed (the running file at the restart). Only a work directory that a first launch made is removed: a
// copy started by hand from anywhere else, the installation directory above all, leaves its directory alone.
void RemoveOwnWorkDirectory(bool isCopy)
{
    const std::wstring dir = GetModuleDirectory();
    if (IsFirstLaunchWorkDir(dir)) {
        DeleteTreeForce(dir);
    } else if (isCopy) {
        Log(L"%s is not a work directory of a first launch, not removed", dir.c_str());
    }
}

// The work directory, now complete with the unpacked configuration, is scheduled for deletion at the next start
// of Windows before anything is uninstalled: should this process be ended before its closing steps (by the Task
// Manager, a crash, a power cut), its work directory goes all the same. The closing steps delete it at once.
void ScheduleOwnWorkDirectory()
{
    const std::wstring dir = GetModuleDirectory();
    if (IsFirstLaunchWorkDir(dir)) {
        ScheduleTreeForRestart(dir);
    }
}

// A process in a first launch's work directory is a copy, whatever its command line says: relaunching
// it again would only make another work directory and another copy, without end.
bool RunsFromWorkDir()
{
    const std::wstring dir = GetModuleDirectory();
    if (!IsFirstLaunchWorkDir(dir)) {
        return false;
    }
    Log(L"running from the work directory %s without %s, not relaunched", dir.c_str(), switches::kReadyUninstall);
    return true;
}

// Hashing the program's own file and the archive library is the longest work before the first window:
// it runs on threads of its own until the pre-initialisation check needs the results. A re-registration
// needs neither.
void StartCopyChecks(CPreInitCheck& checks)
{
    if (!CCommandParser::Instance()->HasSwitch(switches::kReRegister)) {
        checks.Start();
    }
}

// Ends a session once its uninstall is over. An engine thread that still runs after every bounded wait for
// it (a step that outlasted them all) keeps working on the session until the process ends it: the session is
// left in place for it rather than destroyed under it.
void LetGoOfSession(std::unique_ptr<CUninstallSession> session)
{
    if (session->EngineRunning()) {
        Log(L"uninstall thread still running at the end, left to the end of the process");
        static_cast<void>(session.release());
    }
}

// The copy's work from the installation directory to the end of its screens.
void RunCopy(HINSTANCE instance, CPreInitCheck& checks, const std::optional<std::wstring>& registeredDir)
{
    const CCommandParser& parser = *CCommandParser::Instance();
    std::optional<ResumeRecord> record;
    const std::optional<std::wstring> installDir =
        UsableInstallDir(parser.HasSwitch(switches::kReRegister), registeredDir, record);
    if (!installDir) {
        CMessageBox::Show(kCorruptedText, msgbox::kOk);
        return;
    }
    const Installation installation = ReadInstallation(*installDir);
    CStatistic::Instance()->SetMainExePath(installation.mainProgram);
    SetCurrentDirectoryW(GetModuleDirectory().c_str());

    if (parser.HasSwitch(switches::kReRegister)) {
        RunReRegistration(installation.dir);
        return;
    }

    HoldFirstLaunch(installation.dir);
    LoadHttpModule();
    UninstallFeedbackConfig::Instance()->StartOptionsFetch({1, 2, 3, 4}, installation);
    CStatistic::Instance()->SetProductCode(product::kProductCode);
    CStatistic::Instance()->Report(L"uninstall_1", nullptr, false);
    // The first screen's pictures decode while the checks end and the configuration is read; a silent run
    // shows no screen.
    if (!parser.IsSilent()) {
        PrepareFirstScreen();
    }

    const PreInitResult result = checks.Run();
    if (result != PreInitResult::kReady) {
        const int code = static_cast<int>(result);
        Log(L"pre init check failed, ret = %d", code);
        LogPreInitRefusal(result);
        CMessageBox::Show(PreInitCheckText(result), msgbox::kOk);
        ReportInitFailure(FormatString(L"&%s=PreInitCheck:%d", kInitFailKey, code));
        return;
    }
    auto owned = std::make_unique<CUninstallSession>(installation, record);
    CUninstallSession& session = *owned;
    if (!session.InitConfig(instance, kConfigResourceId, kConfigResourceType, kProjectFileName)) {
        Log(L"init config failed, exit");
        LogRefusedStart(GetModulePath(), L"the configuration the uninstaller carries cannot be read");
        RunCorruptionPrompt();
        ReportInitFailure(FormatString(L"&%s=InitConfigFaile", kInitFailKey));
        return;
    }
    ScheduleOwnWorkDirectory();
    if (parser.IsSilent()) {
        RunSilentUninstall(session);
    } else if (!RunMainLoop(session, [] { InstanceMutex().ReleaseAll(); })) {
        RunCorruptionPrompt();
    }
    CStatistic::Instance()->WaitForPendingReports(kReportDrainMs);
    LetGoOfSession(std::move(owned));
}

void TearDown(bool withCom)
{
    InstanceMutex().ReleaseAll();
    CUiEnvironment::Instance().Shutdown();
    WindowModule().Term();
    if (withCom) {
        CoUninitialize();
    }
}

}  // namespace

int RunUninstaller(HINSTANCE instance, const wchar_t* tail)
{
    // The manifest asks for per-monitor DPI awareness; this covers a system that did not read it.
    CDpiScale::EnableProcessAwareness();
    _wsetlocale(LC_ALL, L"chs");
    WindowModule().Init(instance);

    Logger().SetPath(PathJoin(GetTempDirectory(MAX_PATH), product::kLogFileName));
    // The one reading of the registered installation directory: the log's description of the run, the first
    // launch and the copy all take it from here.
    const std::optional<std::wstring> registeredDir = ReadInstallDirValue();
    DescribeRunInLog(registeredDir.value_or(L""));
    CCommandParser& parser = *CCommandParser::Instance();
    parser.Parse(tail);

    std::wstring refusal;
    if (!CheckLegalCall(&refusal)) {
        Log(L"illegal call");
        LogRefusedStart(GetParentProcessPath(), refusal);
        RemoveOwnWorkDirectory(false);
        return 0;
    }

    // The common controls, GDI+, fonts and pictures are set up by the first screen or message box
    // (CUiEnvironment): a first launch that shows nothing never loads them.
    CMessageBox::SetSilent(parser.IsSilent());

    bool withCom = false;
    bool isCopy = false;
    if (!InstanceMutex().CheckSingleInstance()) {
        Log(L"CheckSingleInstance failed, exit");
        LogRefusedStart(GetModulePath(), L"another installer or uninstaller of the product is running");
        CMessageBox::Show(kAlreadyRunningText, msgbox::kOk);
    } else if (!parser.HasSwitch(switches::kReadyUninstall) && !RunsFromWorkDir()) {
        SetUpStatisticsIdentity(registeredDir);
        if (!PrepareAndRelaunch(tail, registeredDir)) {
            RunCorruptionPrompt();
        }
    } else {
        // Only the copy needs COM on this thread (the configuration's XML, shell links, the screens). Its
        // set-up runs while the copy's signature checks hash their files.
        CPreInitCheck checks;
        StartCopyChecks(checks);
        withCom = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        RunCopy(instance, checks, registeredDir);
        UninstallFeedbackConfig::Instance()->TeardownOptions();
        isCopy = true;
    }

    RemoveOwnWorkDirectory(isCopy);
    TearDown(withCom);
    return 0;
}
