/*
 * Decodes registered resource pictures on a worker thread and hands them to the registry on the UI
 * thread. Start copies each picture's resource id and frame count out of the registry into a
 * shared State, Run decodes into State's own list, and HandOver reads that list only after the
 * thread has ended, passing each picture to AdoptImage.
 */
#include "ui/pictures/PicturePreload.h"

#include "base/log/SmartLogger.h"
#include "base/ScopedHandle.h"
#include "ui/pictures/ResourceRegistry.h"

#include <new>
#include <utility>

namespace {

struct PictureJob {
    int id;
    int resourceId;
    int frameCount;
};

}  // namespace

// Shared by the object and its thread, so that a thread the object stopped waiting for can still finish.
struct CPicturePreload::State {
    std::vector<PictureJob> jobs;
    int scalePercent = 100;
    // Written by the thread; read only after the thread has ended.
    std::vector<std::pair<int, std::unique_ptr<CImage>>> decoded;
    UniqueHandle thread;
};

DWORD WINAPI CPicturePreload::Run(void* param)
{
    // The thread owns the heap copy of the shared pointer Start gave it and deletes it on return,
    // so State lives until both this thread and the object are done with it.
    const std::unique_ptr<std::shared_ptr<State>> owned(static_cast<std::shared_ptr<State>*>(param));
    State& state = **owned;
    for (const PictureJob& job : state.jobs) {
        std::unique_ptr<CImage> image = CResourceRegistry::DecodeImage(job.resourceId, job.frameCount);
        if (state.scalePercent > 100) {
            image->PictureFor(state.scalePercent);
        }
        state.decoded.emplace_back(job.id, std::move(image));
    }
    return 0;
}

void CPicturePreload::Start(const CResourceRegistry& registry, const std::vector<int>& ids, int scalePercent)
{
    if (state_ != nullptr) {
        return;
    }
    auto state = std::make_shared<State>();
    state->scalePercent = scalePercent;
    for (int id : ids) {
        PictureJob job = {id, 0, 1};
        if (registry.ImageSource(id, job.resourceId, job.frameCount)) {
            state->jobs.push_back(job);
        }
    }
    auto* param = new (std::nothrow) std::shared_ptr<State>(state);
    // With nothing to decode or no memory for the thread's pointer, no thread starts and state_
    // stays null, so HandOver answers true and Start may be called again.
    if (state->jobs.empty() || param == nullptr) {
        delete param;
        return;
    }
    state->thread.Reset(CreateThread(nullptr, 0, &CPicturePreload::Run, param, 0, nullptr));
    if (!state->thread) {
        delete param;
        return;
    }
    state_ = std::move(state);
}

bool CPicturePreload::HandOver(CResourceRegistry& registry)
{
    if (state_ == nullptr) {
        return true;
    }
    // A timeout or failed wait leaves state_ in place, so the list the thread may still be writing
    // is not read here, and a later call can wait again.
    if (WaitForSingleObject(state_->thread.Get(), kWaitLimitMs) != WAIT_OBJECT_0) {
        Log(L"pictures not decoded within %u ms, decoded on first use", static_cast<unsigned>(kWaitLimitMs));
        return false;
    }
    for (auto& picture : state_->decoded) {
        registry.AdoptImage(picture.first, std::move(picture.second));
    }
    state_.reset();
    return true;
}
