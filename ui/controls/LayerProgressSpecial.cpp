/*
 * Runs a timer with id id_ that moves a shown position ahead of the real one, and draws it as an
 * overlay over the base bar. SetPos never lets the shown position fall behind the real one, and it
 * stops the run once the real position reaches the range.
 */
#include "ui/controls/LayerProgressSpecial.h"

#include "ui/drawing/Drawing.h"

void CLayerProgressSpecial::Start()
{
    if (position_ >= range_) {
        return;
    }
    // The run starts from the real position and counts as not yet at the end.
    shown_ = position_;
    reachedEnd_ = false;
    running_ = true;
    StartTimer(static_cast<UINT>(id_), interval_);
}

void CLayerProgressSpecial::Stop()
{
    if (!running_) {
        return;
    }
    running_ = false;
    StopTimer(static_cast<UINT>(id_));
    Invalidate(nullptr);
}

void CLayerProgressSpecial::OnTimer(UINT id)
{
    if (!running_ || range_ == 0) {
        return;
    }
    if (reachedEnd_) {
        // At the end the shown position blinks between the real position and the end.
        shown_ = shown_ == range_ ? position_ : range_;
    } else if (static_cast<double>(position_) / static_cast<double>(range_) <= kSlowDownFraction) {
        // While the real position is at most 90% of the range, each tick adds a fiftieth of the
        // range, e.g. 20 for a range of 1000. Past 90%, each tick adds one.
        shown_ += range_ / kFastSteps;
    } else {
        shown_ += 1;
    }
    // Reaching the range clamps the shown position to it and switches the later ticks to blinking.
    if (shown_ >= range_) {
        shown_ = range_;
        reachedEnd_ = true;
    }
    Invalidate(nullptr);
}

void CLayerProgressSpecial::SetPos(uint64_t position, bool redraw)
{
    CLayerProgress::SetPos(position, redraw);
    if (shown_ < position_) {
        shown_ = position_;
    }
    if (position_ >= range_) {
        Stop();
    }
}

void CLayerProgressSpecial::Draw(HDC dc)
{
    CLayerProgress::Draw(dc);
    if (!running_ || range_ == 0 || overlayColor_ == layer::kNoColor) {
        return;
    }
    // The overlay uses the shown fraction without the one per cent minimum of the base fill.
    const uint64_t shown = shown_ > range_ ? range_ : shown_;
    const RECT overlay = FillRect(static_cast<double>(shown) / static_cast<double>(range_));
    draw::FillRect(dc, overlay, overlayColor_, layer::kAlpha);
}
