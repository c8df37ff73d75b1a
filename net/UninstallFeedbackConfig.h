// The remote uninstall options: the list of problem option numbers, requested at start. Nothing waits
// for the answer: it replaces the defaults whenever it comes, for whoever reads the list after that.
#pragma once

#include "base/Locker.h"
#include "base/Singleton.h"
#include "config/Installation.h"
#include "net/HttpTaskSlot.h"

#include <string>
#include <vector>

class UninstallFeedbackConfig : public IHttpTaskCallback, public CSingletonT<UninstallFeedbackConfig> {
public:
    UninstallFeedbackConfig() = default;
    virtual ~UninstallFeedbackConfig() = default;

    // Appends the default option ids (start-up gives 1, 2, 3, 4) and requests the server's list without
    // waiting for it; the request names the version of the installation's main program and its product id.
    void StartOptionsFetch(const std::vector<int>& defaultIds, const Installation& installation);
    // Copies the list as it stands into options, without waiting for a pending answer, and answers the
    // received flag.
    int GetFeedback(std::vector<int>& options);
    // Drops a pending request: its answer, should it still come, changes nothing.
    void TeardownOptions();

    void OnTaskEvent(IHttpTask* task, const HttpTaskEvent* event) override;

private:
    void HandleAnswer(const char* body);

    CHttpTaskSlot slot_;
    _BaseModule::CCriticalSection lock_;
    std::vector<int> options_;
    int received_ = 0;
};
