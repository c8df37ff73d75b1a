/*
 * Runs an uninstall as a fixed table of named steps, each a member function that RunSteps calls in
 * order. After each step a kill point may fire, and the resume record is updated with the count of
 * finished steps, the leftovers list and the hidden temp folders made. ResumeFrom uses that record
 * to skip the steps already done. Progress goes through ReportProgress, which drops repeated
 * values and sends 100 as 99. File removal maps its per-file count onto 10 to 98. BeginCounts
 * zeroes the shared summary counters, and RunSteps logs them at the end.
 */
#include "engine/Uninstaller.h"

#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/SetupConfig.h"
#include "config/ProductConstants.h"
#include "engine/Autorun.h"
#include "engine/DeleteTree.h"
#include "engine/InstallDirRemoval.h"
#include "engine/KillPoint.h"
#include "engine/Leftovers.h"
#include "engine/MoveToTemp.h"
#include "engine/ProcessCloser.h"
#include "engine/ProcessKiller.h"
#include "engine/ServiceControl.h"
#include "engine/Shortcuts.h"
#include "engine/TaskSteps.h"
#include "engine/UninstallEntry.h"
#include "engine/UninstallHooks.h"
#include "engine/UninstallerFiles.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <utility>

namespace {

constexpr int kFirstFileProgress = 10;
// File progress spans 10 to 98: for example, 50 of 200 files gives 0.25*88+10 = 32.
constexpr float kFileProgressSpan = 88.0f;
constexpr int kHighestDelivered = 99;

// The uninstall-info hook: nothing is reported anywhere; it answers success.
unsigned long CallUninstallInfoHook(const wchar_t*, const std::wstring&, const std::wstring&) { return 1; }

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

CUninstaller::CUninstaller(CSetupConfig& config, const Installation& installation)
    : config_(config), installation_(installation)
{
}

void CUninstaller::ResumeFrom(const ResumeRecord& record)
{
    record_ = record;
    // A negative count starts from the first step, and a count past the table runs no step.
    firstStep_ = std::min(static_cast<size_t>(std::max(record.stepsDone, 0)), std::size(kSteps));
    removeAppData_ = record.removeAppData;
    leftovers_ = record.leftovers;
    // Folders made by the interrupted pass are noted again, so that HiddenTempFoldersMade, saved
    // after each step, still lists them.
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

void CUninstaller::StepFileProgress()
{
    // With no file total there is no file progress and no per-file kill point.
    if (filesTotal_ <= 0) {
        return;
    }
    // filesDone_ stops at filesTotal_, so extra calls keep reporting 98.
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
    // Only a changed value reaches the callback. BeginCounts sets lastProgress_ to 0, so a first
    // report of 0 is dropped.
    if (value == lastProgress_) {
        return;
    }
    lastProgress_ = value;
    // The debug output shows the uncapped percent, so 100 appears here while 99 is delivered.
    OutputDebugStringW(FormatString(L"nProgress=%d\n", percent).c_str());
    if (progress_) {
        progress_(value);
    }
}

void CUninstaller::CloseSummary()
{
    // summary_ is filled from the shared counters only here, after the last step.
    summary_ = summary::Current();
    Log(L"%s", summary::SummaryLine(summary_).c_str());
}

void CUninstaller::BeginCounts(std::function<void(int)> progress)
{
    // Must precede RunSteps: it sets the progress callback and zeroes the shared counters for this
    // pass.
    progress_ = std::move(progress);
    lastProgress_ = 0;
    summary::Reset();
}

void CUninstaller::RunSteps()
{
    // For a fresh pass, BeginPass creates the resume record that each finished step then updates.
    BeginPass();
    for (size_t index = firstStep_; index < std::size(kSteps); ++index) {
        (this->*kSteps[index].run)();
        KillPointAfterStep(kSteps[index].name);
        // The saved count is index+1, the number of table steps finished, which ResumeFrom later
        // turns into firstStep_.
        RecordStepsDone(static_cast<int>(index + 1));
    }
    CloseSummary();
}

void CUninstaller::ReportUninstallInfo()
{
    // CallUninstallInfoHook always answers 1, so this logs ret=1.
    Log(L"re unistinfo ret=%lu", CallUninstallInfoHook(L"set", installation_.mainVersion, installation_.productId));
}

void CUninstaller::BeginPass()
{
    // A fresh pass replaces any earlier record with one for this installation.
    if (!resumed_) {
        record_ = ResumeRecord();
        record_.installDir = installation_.dir;
        record_.removeAppData = removeAppData_;
        record_.channel = installation_.productId;
        CreateResumeRecord(record_);
        return;
    }
    Log(L"resume uninstall of %s after %d steps", installation_.dir.c_str(), static_cast<int>(firstStep_));
    const auto stepAt = [](const wchar_t* name) {
        return static_cast<size_t>(std::find_if(std::begin(kSteps), std::end(kSteps),
                                                 [&](const Step& step) { return wcscmp(step.name, name) == 0; }) -
                                   std::begin(kSteps));
    };
    // Resuming with firstStep_ from 6 to 16 means close-processes already ran but all-files had
    // not finished. That skipped step is therefore repeated here before the file steps continue.
    if (firstStep_ > stepAt(L"close-processes") && firstStep_ <= stepAt(L"all-files")) {
        KillProcessesInInstallPath(config_, installation_.dir);
    }
}

void CUninstaller::RecordStepsDone(int count)
{
    record_.stepsDone = count;
    // leftovers_ and the temp folders are saved with every step, so that a resume restores them.
    record_.leftovers = leftovers_;
    record_.madeTempFolders = HiddenTempFoldersMade();
    UpdateResumeRecord(record_);
}

void CUninstaller::UninstallProgramsStep()
{
    ReportProgress(1);
    Log(L"start call program");
    RunUninstallProgramEntries(config_, installation_.dir);
}

void CUninstaller::RundllEntriesStep() { RunRundllEntries(config_, installation_.dir, installation_.is64BitOs); }

void CUninstaller::PluginStep() { pluginTask_.StartTask(installation_.dir); }

void CUninstaller::RunListHooksStep() { RunRunListHooks(installation_.dir); }

void CUninstaller::FilePeHooksStep() { RunFilePeHooks(installation_.dir); }

void CUninstaller::CloseProcessesStep()
{
    // The fixed milestones from 1 to 9 before the file removal stay below the file span, which
    // starts at 10.
    ReportProgress(4);
    Log(L"start close all processes");
    KillProcessesInInstallPath(config_, installation_.dir);
    ReportProgress(5);
}

void CUninstaller::HardwixHookStep() { RunHardwixHook(installation_.dir); }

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

void CUninstaller::ListedFilesStep() { RemoveFilesByRegistry(installation_.dir, config_, leftovers_); }

void CUninstaller::RegistryStep()
{
    RemoveProductRegistry(config_);
    ReportProgress(8);
}

void CUninstaller::AutorunStep()
{
    Log(L"remove autorun");
    ::RemoveAutorun(installation_.dir, installation_.is64BitOs);
    ReportProgress(9);
}

void CUninstaller::HomepageGuardStep() { RunHomepageGuard(installation_.dir); }

void CUninstaller::DriverServiceStep() { ::RemoveDriverService(); }

void CUninstaller::AllFilesStep()
{
    Log(L"start delete all files in %s", installation_.dir.c_str());
    // Each file the removal reports calls StepFileProgress, moving the bar within 10 to 98 and
    // reaching a kill point per file.
    DeleteInstallDirExceptUninstaller(installation_.dir, config_, leftovers_, filesTotal_, [this] { StepFileProgress(); });
    Log(L"end delete all files in %s", installation_.dir.c_str());
}

void CUninstaller::LegacyUninstallerStep() { ::RemoveLegacyUninstaller(); }

void CUninstaller::TemporaryFilesStep()
{
    Log(L"start uninstall VaruzorurodiTM.");
    // 97 and 98 are the top of the file span; ReportProgress drops them when the file step already
    // delivered the same value.
    ReportProgress(97);
    PurgeInstallDirExtension(installation_.dir, config_, L".tmp");
    ReportProgress(98);
}

void CUninstaller::LeftoversStep()
{
    Log(L"start create runonce bat");
    ::ScheduleLeftovers(leftovers_, installation_.dir);
}

void CUninstaller::UninstallerFilesStep()
{
    GuardUninstallEntry(installation_.dir);
    ::DeleteUninstallerFiles(installation_.dir);
}

// The record of the pass and the entry's guard go with the entry.
void CUninstaller::UninstallEntryStep() { RemoveUninstallKey(); }

void CUninstaller::AssistProcessesStep()
{
    KillAssistProcesses(installation_.dir);
    // ReportProgress delivers this as 99.
    ReportProgress(100);
}
