// The engine that removes the product: one pass of a fixed sequence of steps, with progress handed on as it
// goes (CUninstallController runs the pass on the engine thread and tells the observer). Before its first step
// the pass records in the registry that an uninstall is under way and after each step how far it got, so that a
// pass that was interrupted can be finished by a later start (ResumeFrom).
#pragma once

#include "config/Installation.h"
#include "engine/FileDelete.h"
#include "engine/PluginTask.h"
#include "engine/ResumeRecord.h"
#include "engine/UninstallSummary.h"

#include <functional>
#include <string>
#include <vector>

class CSetupConfig;

class CUninstaller {
public:
    // The engine of one uninstall of installation, by the project configuration config (read before the pass).
    CUninstaller(CSetupConfig& config, const Installation& installation);
    CUninstaller(const CUninstaller&) = delete;
    CUninstaller& operator=(const CUninstaller&) = delete;

    void SetRemoveAppData(int remove) { removeAppData_ = remove; }

    // The next pass finishes the interrupted one of record: it runs only the steps that had not ended, with
    // the user's choice and the leftovers of the record. Start-up reads the installation from the record.
    void ResumeFrom(const ResumeRecord& record);
    // Whether the pass finishes an interrupted one.
    bool Resumes() const { return resumed_; }

    // The names of the steps, in the order they run.
    static std::vector<std::wstring> StepNames();

    // Starts the counts of a pass; every new progress value of the pass goes to progress.
    void BeginCounts(std::function<void(int)> progress);
    // The steps of the pass that had not ended yet, and the pass's summary in the log.
    void RunSteps();
    // Tells the product's uninstall-info hook of the pass's end.
    void ReportUninstallInfo();

    // Used by the steps.
    const std::wstring& InstallDir() const { return installation_.dir; }
    void SetFilesTotal(int total) { filesTotal_ = total; }
    // One more file of the "delete all files" step done: progress 10..98 by files done of total.
    void StepFileProgress();
    // Hands percent (99 for 100 and more) on, unless the last value handed on was that same one.
    void ReportProgress(int percent);

    // What the pass did with the files; complete when its steps have ended.
    const UninstallSummary& Summary() const { return summary_; }

private:
    struct Step {
        const wchar_t* name;
        void (CUninstaller::*run)();
    };
    static const Step kSteps[];

    // Writes the record of a new pass, or, finishing an interrupted one, closes the product's programs again
    // when files are still to be deleted: they may have started since.
    void BeginPass();
    // Records that the first count steps have ended; nothing once the record went with the uninstall entry.
    void RecordStepsDone(int count);

    // The steps, one member each.
    void UninstallProgramsStep();
    void RundllEntriesStep();
    void PluginStep();
    void RunListHooksStep();
    void FilePeHooksStep();
    void CloseProcessesStep();
    void HardwixHookStep();
    void DesktopShortcutsStep();
    void StartMenuStep();
    void BrowserCacheStep();
    void AppDataStep();
    void ListedFilesStep();
    void RegistryStep();
    void AutorunStep();
    void HomepageGuardStep();
    void DriverServiceStep();
    void AllFilesStep();
    void LegacyUninstallerStep();
    void TemporaryFilesStep();
    void LeftoversStep();
    void UninstallerFilesStep();
    void UninstallEntryStep();
    void AssistProcessesStep();

    // Takes the pass's counts and logs them in one line.
    void CloseSummary();

    CSetupConfig& config_;
    const Installation& installation_;
    std::function<void(int)> progress_;
    int filesDone_ = 0;
    LeftoverList leftovers_;
    int removeAppData_ = 0;
    int filesTotal_ = 0;
    // The value last handed on; 0 before the first of a pass.
    int lastProgress_ = 0;
    CPluginTask pluginTask_;
    // The first step the pass runs: past those an interrupted pass ended.
    size_t firstStep_ = 0;
    bool resumed_ = false;
    ResumeRecord record_;
    UninstallSummary summary_;
};
