// The engine that removes the product: one pass of a fixed sequence of steps on its worker thread, with
// progress and completion reported to the progress window on the UI thread. Before its first step the pass
// records in the registry that an uninstall is under way and after each step how far it got, so that a pass
// that was interrupted can be finished by a later start (ResumeFrom).
#pragma once

#include "base/Locker.h"
#include "base/ScopedHandle.h"
#include "engine/FileDelete.h"
#include "engine/PluginTask.h"
#include "engine/ResumeRecord.h"
#include "engine/UninstallCallback.h"
#include "engine/UninstallSummary.h"
#include "engine/XThread.h"

#include <string>
#include <vector>

class CSetupConfig;

class CUninstaller : public IThreadCallback {
public:
    CUninstaller() = default;
    virtual ~CUninstaller() = default;

    // Stores the callback (replacing an earlier one) and starts a pass unless one is running.
    void StartUninstall(IUninstallCallback* callback);
    void SetInstallDir(const wchar_t* dir);
    // Copies the directory only when it is set and shorter than the capacity.
    void GetInstallDir(wchar_t* buffer, int capacity) const;
    void SetRemoveAppData(int remove) { removeAppData_ = remove; }
    // After this returns no notification is running or will start.
    void DetachCallback();

    void SetGameCenterUninstall(int value) { gameCenterUninstall_ = value; }
    void SetGameCenterVendor(int value) { gameCenterVendor_ = value; }
    int GameCenterVendor() const { return gameCenterVendor_; }

    // The next pass finishes the interrupted one of record: it runs only the steps that had not ended, with
    // the user's choice and the leftovers of the record. The installation directory is set apart.
    void ResumeFrom(const ResumeRecord& record);
    // Whether the pass finishes an interrupted one.
    bool Resumes() const { return resumed_; }

    // The names of the steps, in the order they run.
    static std::vector<std::wstring> StepNames();

    // Set when a pass has run its last step and notification, whether or not anyone received them; null
    // before the first StartUninstall.
    HANDLE PassEndedEvent() const { return passEnded_.Get(); }

    // The worker pass: version and pid, then the steps.
    void Run(int parameter) override;

    // Used by the steps.
    const std::wstring& InstallDir() const { return installDir_; }
    void SetFilesTotal(int total) { filesTotal_ = total; }
    // One more file of the "delete all files" step done: progress 10..98 by files done of total.
    void StepFileProgress();
    // Hands percent (99 for 100 and more) to the progress window and waits until it has run, unless the
    // window was last handed that same value.
    void ReportProgress(int percent);

    // What the pass did with the files; complete when the progress window is told the steps ended.
    const UninstallSummary& Summary() const { return summary_; }

    const std::wstring& MainProgramVersion() const { return mainVersion_; }
    const std::wstring& Pid() const { return pid_; }

private:
    struct Step {
        const wchar_t* name;
        void (CUninstaller::*run)();
    };
    static const Step kSteps[];

    void RunSteps();
    // Writes the record of a new pass, or, finishing an interrupted one, closes the product's programs again
    // when files are still to be deleted: they may have started since.
    void BeginPass();
    // Records that the first count steps have ended; nothing once the record went with the uninstall entry.
    void RecordStepsDone(int count);
    static CSetupConfig& Config();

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

    void NotifyStart();
    void NotifyProgress(int percent);
    void NotifyEnd();
    void NotifyRealEnd();
    // Takes the pass's counts and logs them in one line.
    void CloseSummary();

    int filesDone_ = 0;
    std::wstring installDir_;
    LeftoverList leftovers_;
    IUninstallCallback* volatile callback_ = nullptr;
    CXThread worker_;
    int gameCenterUninstall_ = 0;
    int gameCenterVendor_ = 0;
    int removeAppData_ = 0;
    _BaseModule::CCriticalSection lock_;
    int filesTotal_ = 0;
    // The value the progress window was last handed; 0 before the first of a pass.
    int lastProgress_ = 0;
    std::wstring mainVersion_;
    std::wstring pid_;
    CPluginTask pluginTask_;
    // The first step the pass runs: past those an interrupted pass ended.
    size_t firstStep_ = 0;
    bool resumed_ = false;
    ResumeRecord record_;
    UniqueHandle passEnded_;
    UninstallSummary summary_;
};
