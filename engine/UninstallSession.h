// One uninstall of one installation: the installation as start-up read it, the setup configuration, the
// engine constructed with both, and the controller that runs it. Start-up builds it and hands it to whoever
// takes part: the screens, or the silent run.
#pragma once

#include "config/Installation.h"
#include "config/SetupConfig.h"
#include "engine/ResumeRecord.h"
#include "engine/UninstallController.h"
#include "engine/UninstallSummary.h"
#include "engine/UninstallTask.h"
#include "engine/Uninstaller.h"

#include <optional>

class CUninstallSession : public IUninstallTask {
public:
    // A session that finishes the interrupted uninstall of record when one is given.
    explicit CUninstallSession(Installation installation, const std::optional<ResumeRecord>& record = std::nullopt);
    CUninstallSession(const CUninstallSession&) = delete;
    CUninstallSession& operator=(const CUninstallSession&) = delete;

    bool InitConfig(HINSTANCE instance, int resourceId, const wchar_t* resourceType,
                    const wchar_t* projectFile) override;
    void StartUninstall(IUninstallCallback* observer) override { controller_.Start(observer); }
    void SetRemoveAppData(int remove) override { uninstaller_.SetRemoveAppData(remove); }
    void DetachCallback() override { controller_.Detach(); }

    const Installation& GetInstallation() const { return installation_; }
    // Whether the uninstall finishes an interrupted one.
    bool Resumes() const { return uninstaller_.Resumes(); }
    // What the uninstall did with the files; complete when the observer is told that the steps ended.
    const UninstallSummary& Summary() const { return uninstaller_.Summary(); }
    // Set when the uninstall has run its last step and notification.
    HANDLE EndedEvent() const { return controller_.EndedEvent(); }
    // Whether the engine thread still works on this session.
    bool EngineRunning() const { return controller_.IsRunning(); }

private:
    const Installation installation_;
    CSetupConfig config_;
    CUninstaller uninstaller_;
    CUninstallController controller_;
};
