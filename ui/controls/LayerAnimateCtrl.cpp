/*
 * Plays a frame strip as a window-less animation driven by a timer under the control's id. Start
 * resets to frame 0, starts the timer and redraws. Each OnTimer tick advances one frame; at the
 * end it wraps when loop_ is set, or else stops and posts layer::kMsgAnimationDone with the id to
 * the owner. While stopped, Draw stretches the idle picture over the rectangle; while running it
 * draws the current frame, counted from the end when reverse_ is set.
 */
#include "ui/controls/LayerAnimateCtrl.h"

#include "ui/pictures/Image.h"

#include <algorithm>

int CLayerAnimateCtrl::FrameCount() const { return strip_ != nullptr ? strip_->GetFrameCount() : 1; }

void CLayerAnimateCtrl::SetInterval(UINT milliseconds)
{
    interval_ = std::clamp(milliseconds, kMinInterval, kMaxInterval);
}

void CLayerAnimateCtrl::Start()
{
    frame_ = 0;
    running_ = true;
    StartTimer(static_cast<UINT>(id_), interval_);
    Invalidate(nullptr);
}

void CLayerAnimateCtrl::Stop()
{
    if (!running_) {
        return;
    }
    running_ = false;
    StopTimer(static_cast<UINT>(id_));
    Invalidate(nullptr);
}

void CLayerAnimateCtrl::OnTimer(UINT id)
{
    if (!running_) {
        return;
    }
    // Without a strip there is one frame, so a non-looping run stops on its first tick.
    if (frame_ + 1 < FrameCount()) {
        ++frame_;
    } else if (loop_) {
        frame_ = 0;
    } else {
        Stop();
        if (owner_ != nullptr) {
            owner_->PostMessage(layer::kMsgAnimationDone, static_cast<WPARAM>(id_), 0);
        }
        return;
    }
    Invalidate(nullptr);
}

void CLayerAnimateCtrl::Draw(HDC dc)
{
    const int width = rect_.right - rect_.left;
    const int height = rect_.bottom - rect_.top;
    if (!running_) {
        if (idle_ != nullptr) {
            idle_->Draw(dc, rect_.left, rect_.top, width, height, 0, 0, idle_->GetWidth(), idle_->GetHeight());
        }
        return;
    }
    if (strip_ != nullptr) {
        const int shown = reverse_ ? FrameCount() - 1 - frame_ : frame_;
        strip_->DrawFrame(dc, rect_.left, rect_.top, width, height, shown);
    }
}
