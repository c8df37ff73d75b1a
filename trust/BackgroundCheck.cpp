#include "trust/BackgroundCheck.h"

#include "base/ScopedHandle.h"
#include "base/Thread.h"
#include "base/log/SmartLogger.h"
#include "trust/VerifiedFile.h"

// Shared by the object and its thread, so that a check the object stopped waiting for can still finish.
struct CBackgroundCheck::State {
    std::unique_ptr<CVerifiedFile> file = std::make_unique<CVerifiedFile>();
    bool opened = false;
    // Written by the thread before it ends; read only after the thread has ended.
    bool accepted = false;
    UniqueHandle thread;
};

void CBackgroundCheck::Start(const std::wstring& path)
{
    if (state_ != nullptr) {
        return;
    }
    path_ = path;
    state_ = std::make_shared<State>();
    state_->opened = state_->file->Open(path);
    if (!state_->opened) {
        return;
    }
    // The thread holds its own reference to the state.
    CVerifiedFile* file = state_->file.get();
    state_->thread = StartThread([state = state_, file] { state->accepted = file->IsMakerSigned(); });
    if (!state_->thread) {
        state_->accepted = state_->file->IsMakerSigned();
    }
}

bool CBackgroundCheck::Wait()
{
    if (state_ == nullptr || !state_->opened) {
        return false;
    }
    if (state_->thread && WaitForSingleObject(state_->thread.Get(), kWaitLimitMs) != WAIT_OBJECT_0) {
        Log(L"signature check of %s not finished within %u ms", path_.c_str(), static_cast<unsigned>(kWaitLimitMs));
        return false;
    }
    return state_->accepted;
}

void CBackgroundCheck::Release()
{
    if (state_ != nullptr && (!state_->thread || WaitForSingleObject(state_->thread.Get(), 0) == WAIT_OBJECT_0)) {
        state_->file.reset();
    }
}
