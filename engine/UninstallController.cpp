#include "engine/UninstallController.h"

#include "base/LaunchingProcess.h"
#include "base/Thread.h"
#include "base/log/SmartLogger.h"
#include "engine/Uninstaller.h"

#include <objbase.h>

namespace {

// How often Detach looks at the lock again while it serves the calls sent to its thread.
constexpr DWORD kDetachPollMs = 10;

}  // namespace

CUninstallController::CUninstallController(CUninstaller& uninstaller)
    : uninstaller_(uninstaller), ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

CUninstallController::~CUninstallController()
{
    if (thread_) {
        WaitForSingleObject(thread_.Get(), kShutdownWaitMs);
    }
}

bool CUninstallController::IsRunning() const
{
    return thread_ && WaitForSingleObject(thread_.Get(), 0) == WAIT_TIMEOUT;
}

void CUninstallController::Start(IUninstallCallback* observer)
{
    {
        _BaseModule::CAutoLocker guard(lock_);
        observer_ = observer;
    }
    if (!thread_) {
        thread_ = StartThread([this] { Run(); });
    }
    Log(L"start uninstall thread...");
}

void CUninstallController::Detach()
{
    while (!lock_.TryLock()) {
        // The notification under way may be waiting for this thread's window: serve it.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kDetachPollMs, QS_SENDMESSAGE);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    observer_ = nullptr;
    lock_.Unlock();
}

void CUninstallController::Run()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The first launch runs from the installation directory until its report has gone out: the removal
    // starts once its program file is free.
    LaunchingProcess().WaitForEnd();
    uninstaller_.BeginCounts([this](int percent) { NotifyProgress(percent); });
    NotifyStart();
    uninstaller_.RunSteps();
    NotifyEnd();
    uninstaller_.ReportUninstallInfo();
    NotifyRealEnd();
    SetEvent(ended_.Get());
    CoUninitialize();
}

void CUninstallController::NotifyStart()
{
    _BaseModule::CAutoLocker guard(lock_);
    if (observer_ != nullptr) {
        observer_->OnUninstallStart();
    }
}

void CUninstallController::NotifyProgress(int percent)
{
    _BaseModule::CAutoLocker guard(lock_);
    if (observer_ != nullptr) {
        observer_->OnProgress(percent);
    }
}

void CUninstallController::NotifyEnd()
{
    _BaseModule::CAutoLocker guard(lock_);
    if (observer_ != nullptr) {
        observer_->OnUninstallEnd();
    }
}

void CUninstallController::NotifyRealEnd()
{
    _BaseModule::CAutoLocker guard(lock_);
    if (observer_ != nullptr) {
        observer_->OnRealInstallEnd();
    }
}
