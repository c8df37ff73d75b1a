#include "engine/Uninstaller.h"

#include "base/LaunchingProcess.h"
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/Autorun.h"
#include "engine/DeleteTree.h"
#include "engine/InstallDirRemoval.h"
#include "engine/KillPoint.h"
#include "engine/Leftovers.h"
#include "engine/MemberBind.h"
#include "engine/MoveToTemp.h"
#include "engine/ProcessCloser.h"
#include "engine/ProcessKiller.h"
#include "engine/ServiceControl.h"
#include "engine/Shortcuts.h"
#include "engine/TaskSteps.h"
#include "engine/UninstallEntry.h"
#include "engine/UninstallHooks.h"
#include "engine/UninstallTask.h"
#include "engine/UninstallerFiles.h"
#include "sysinfo/OSVersionCheck.h"
#include "ui/framework/UIThreadWindow.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace {

constexpr int kFirstFileProgress = 10;
constexpr float kFileProgressSpan = 88.0f;
constexpr int kHighestDelivered = 99;

// The uninstall-info hook: nothing is reported anywhere; it answers success.
unsigned long ReportUninstallInfo(const wchar_t*, const std::wstring&, const std::wstring&) { return 1; }

}  // namespace

// The order of the removal. The uninstaller's own files and the uninstall entry come after everything else
// of the installation: until the end, the entry starts an uninstaller that can finish an interrupted pass.
const CUninstaller::Step CUninstaller::kSteps[] = {
    {L"uninstall-programs", &CUninstaller::UninstallProgramsStep},
    {L"rundll-entries", &CUninstaller::RundllEntriesStep},
    {L"plugin", &CUninstaller::PluginStep},
    {L"run-list", &CUninstaller::RunListHooksStep},
    {L"file-pe", &CUninstaller::FilePeHooksStep},
    {L"close-processes", &CUninstaller::CloseProcessesStep},
    {L"hardwix", &CUninstaller::HardwixHookStep},
    {L"desktop-shortcuts", &CUninstaller::DesktopShortcutsStep},
    {L"start-menu", &CUninstaller::StartMenuStep},
    {L"browser-cache", &CUninstaller::BrowserCacheStep},
    {L"app-data", &CUninstaller::AppDataStep},
    {L"listed-files", &CUninstaller::ListedFilesStep},
    {L"registry", &CUninstaller::RegistryStep},
    {L"autorun", &CUninstaller::AutorunStep},
    {L"homepage-guard", &CUninstaller::HomepageGuardStep},
    {L"driver-service", &CUninstaller::DriverServiceStep},
    {L"all-files", &CUninstaller::AllFilesStep},
    {L"legacy-uninstaller", &CUninstaller::LegacyUninstallerStep},
    {L"tmp-files", &CUninstaller::TemporaryFilesStep},
    {L"leftovers", &CUninstaller::LeftoversStep},
    {L"uninstaller-files", &CUninstaller::UninstallerFilesStep},
    {L"uninstall-entry", &CUninstaller::UninstallEntryStep},
    {L"assist-processes", &CUninstaller::AssistProcessesStep},
};

void CUninstaller::StartUninstall(IUninstallCallback* callback)
{
    callback_ = callback;
    if (!passEnded_) {
        passEnded_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    worker_.Start(0, this);
    Log(L"start uninstall thread...");
}

void CUninstaller::SetInstallDir(const wchar_t* dir) { installDir_ = dir != nullptr ? dir : L""; }

void CUninstaller::GetInstallDir(wchar_t* buffer, int capacity) const
{
    if (installDir_.empty() || buffer == nullptr || static_cast<int>(installDir_.size()) >= capacity) {
        return;
    }
    wcscpy(buffer, installDir_.c_str());
}

void CUninstaller::DetachCallback()
{
    _BaseModule::CAutoLocker guard(lock_);
    callback_ = nullptr;
}

void CUninstaller::ResumeFrom(const ResumeRecord& record)
{
    record_ = record;
    firstStep_ = std::min(static_cast<size_t>(std::max(record.stepsDone, 0)), std::size(kSteps));
    removeAppData_ = record.removeAppData;
    leftovers_ = record.leftovers;
    for (const std::wstring& folder : record.madeTempFolders) {
        NoteHiddenTempFolderMade(folder);
    }
    resumed_ = true;
}

std::vector<std::wstring> CUninstaller::StepNames()
{
    std::vector<std::wstring> names;
    for (const Step& step : kSteps) {
        names.push_back(step.name);
    }
    return names;
}

void CUninstaller::Run(int)
{
    ResetEvent(passEnded_.Get());
    // The first launch runs from the installation directory until its report has gone out: the removal
    // starts once its program file is free.
    LaunchingProcess().WaitForEnd();
    wchar_t version[64] = {};
    GetFixedFileVersion(PathJoin(installDir_, product::kDefaultMainExe).c_str(), version, 64);
    mainVersion_ = version;
    pid_ = Trim(RegReadString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue).value_or(L""));
    RunSteps();
    SetEvent(passEnded_.Get());
}

void CUninstaller::StepFileProgress()
{
    if (filesTotal_ <= 0) {
        return;
    }
    filesDone_ = filesDone_ + 1 >= filesTotal_ ? filesTotal_ : filesDone_ + 1;
    const float share = static_cast<float>(filesDone_) / static_cast<float>(filesTotal_);
    ReportProgress(static_cast<int>(share * kFileProgressSpan + static_cast<float>(kFirstFileProgress)));
    KillPointAfterFile(filesDone_);
}

void CUninstaller::ReportProgress(int percent)
{
    // A file step moves the bar only every hundredth of its files or so: the repeats cost the UI thread
    // a round trip each and show nothing new.
    const int value = percent < 100 ? percent : kHighestDelivered;
    if (value == lastProgress_) {
        return;
    }
    lastProgress_ = value;
    OutputDebugStringW(FormatString(L"nProgress=%d\n", percent).c_str());
    mf_bind_t_1<CUninstaller> call(this, &CUninstaller::NotifyProgress, value);
    RunOnUIThread(&call);
}

void CUninstaller::NotifyStart()
{
    if (IUninstallCallback* callback = callback_) {
        callback->OnUninstallStart();
    }
}

void CUninstaller::NotifyProgress(int percent)
{
    if (IUninstallCallback* callback = callback_) {
        callback->OnProgress(percent);
    }
}

void CUninstaller::NotifyEnd()
{
    if (IUninstallCallback* callback = callback_) {
        callback->OnUninstallEnd();
    }
}

void CUninstaller::NotifyRealEnd()
{
    _BaseModule::CAutoLocker guard(lock_);
    if (callback_ != nullptr) {
        callback_->OnRealInstallEnd();
    }
}

CSetupConfig& CUninstaller::Config() { return UninstallTask().SetupConfig(); }

void CUninstaller::CloseSummary()
{
    summary_ = summary::Current();
    Log(L"%s", summary::SummaryLine(summary_).c_str());
}

void CUninstaller::RunSteps()
{
    lastProgress_ = 0;
    summary::Reset();
    mf_bind_t<CUninstaller> start(this, &CUninstaller::NotifyStart);
    RunOnUIThread(&start);
    BeginPass();
    for (size_t index = firstStep_; index < std::size(kSteps); ++index) {
        (this->*kSteps[index].run)();
        KillPointAfterStep(kSteps[index].name);
        RecordStepsDone(static_cast<int>(index + 1));
    }
    CloseSummary();
    mf_bind_t<CUninstaller> end(this, &CUninstaller::NotifyEnd);
    RunOnUIThread(&end);
    Log(L"re unistinfo ret=%lu", ReportUninstallInfo(L"set", mainVersion_, pid_));
    NotifyRealEnd();
}

void CUninstaller::BeginPass()
{
    if (!resumed_) {
        record_ = ResumeRecord();
        record_.installDir = installDir_;
        record_.removeAppData = removeAppData_;
        record_.channel = pid_;
        CreateResumeRecord(record_);
        return;
    }
    Log(L"resume uninstall of %s after %d steps", installDir_.c_str(), static_cast<int>(firstStep_));
    const auto stepAt = [](const wchar_t* name) {
        return static_cast<size_t>(std::find_if(std::begin(kSteps), std::end(kSteps),
                                                 [&](const Step& step) { return wcscmp(step.name, name) == 0; }) -
                                   std::begin(kSteps));
    };
    if (firstStep_ > stepAt(L"close-processes") && firstStep_ <= stepAt(L"all-files")) {
        KillProcessesInInstallPath(Config(), installDir_);
    }
}

void CUninstaller::RecordStepsDone(int count)
{
    record_.stepsDone = count;
    record_.leftovers = leftovers_;
    record_.madeTempFolders = HiddenTempFoldersMade();
    UpdateResumeRecord(record_);
}

void CUninstaller::UninstallProgramsStep()
{
    ReportProgress(1);
    Log(L"start call program");
    RunUninstallProgramEntries(Config(), installDir_);
}

void CUninstaller::RundllEntriesStep() { RunRundllEntries(Config(), installDir_); }

void CUninstaller::PluginStep() { pluginTask_.StartTask(installDir_); }

void CUninstaller::RunListHooksStep() { RunRunListHooks(installDir_); }

void CUninstaller::FilePeHooksStep() { RunFilePeHooks(installDir_); }

void CUninstaller::CloseProcessesStep()
{
    ReportProgress(4);
    Log(L"start close all processes");
    KillProcessesInInstallPath(Config(), installDir_);
    ReportProgress(5);
}

void CUninstaller::HardwixHookStep() { RunHardwixHook(installDir_); }

void CUninstaller::DesktopShortcutsStep()
{
    Log(L"remove desktop shortcuts");
    ::RemoveDesktopShortcuts();
    ReportProgress(6);
}

void CUninstaller::StartMenuStep()
{
    Log(L"remove start menu shortcuts");
    ::RemoveStartMenuFolder();
}

void CUninstaller::BrowserCacheStep() { ::RemoveBrowserCache(); }

void CUninstaller::AppDataStep()
{
    ::RemoveAppData(removeAppData_ != 0);
    ReportProgress(7);
}

void CUninstaller::ListedFilesStep() { RemoveFilesByRegistry(installDir_, Config(), leftovers_); }

void CUninstaller::RegistryStep()
{
    RemoveProductRegistry(Config());
    ReportProgress(8);
}

void CUninstaller::AutorunStep()
{
    Log(L"remove autorun");
    ::RemoveAutorun(installDir_);
    ReportProgress(9);
}

void CUninstaller::HomepageGuardStep() { RunHomepageGuard(installDir_); }

void CUninstaller::DriverServiceStep() { ::RemoveDriverService(); }

void CUninstaller::AllFilesStep()
{
    Log(L"start delete all files in %s", installDir_.c_str());
    DeleteInstallDirExceptUninstaller(installDir_, Config(), leftovers_, filesTotal_, [this] { StepFileProgress(); });
    Log(L"end delete all files in %s", installDir_.c_str());
}

void CUninstaller::LegacyUninstallerStep() { ::RemoveLegacyUninstaller(); }

void CUninstaller::TemporaryFilesStep()
{
    Log(L"start uninstall VaruzorurodiTM.");
    ReportProgress(97);
    PurgeInstallDirExtension(installDir_, Config(), L".tmp");
    ReportProgress(98);
}

void CUninstaller::LeftoversStep()
{
    Log(L"start create runonce bat");
    ::ScheduleLeftovers(leftovers_, installDir_);
}

void CUninstaller::UninstallerFilesStep()
{
    GuardUninstallEntry(installDir_);
    ::DeleteUninstallerFiles(installDir_);
}

// The record of the pass and the entry's guard go with the entry.
void CUninstaller::UninstallEntryStep() { RemoveUninstallKey(); }

void CUninstaller::AssistProcessesStep()
{
    KillAssistProcesses(installDir_);
    ReportProgress(100);
}
