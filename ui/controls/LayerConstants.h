// Messages, type codes and visual states shared by the layered windows, their controls and the screens (with the
// drawing values of ui/drawing/DrawStyle.h).
#pragma once

#include "ui/drawing/DrawStyle.h"

#include <windows.h>

namespace layer {

// Compose and show a new frame; lParam is a heap RECT (or null for the whole window) that the handler frees.
inline constexpr UINT kMsgRedraw = 0x3400;
// A frame animation that does not loop reached its last frame; wParam is the control's id.
inline constexpr UINT kMsgAnimationDone = 0x3402;
// The window got the keyboard focus: once the activation that gave it has ended, the focus goes on to where
// the window keeps it (its focused control's edit, or a window lying over it as part of its page).
inline constexpr UINT kMsgPlaceFocus = 0x3404;
// A character was typed in an edit box; wParam is the edit's window handle.
inline constexpr UINT kMsgEditChar = 0x2B10;

// Type codes answered by ILayerControl::GetType.
namespace type {
inline constexpr int kRootView = 1;
inline constexpr int kButton = 2;
inline constexpr int kImage = 3;
inline constexpr int kLabel = 4;
inline constexpr int kProgress = 7;
inline constexpr int kGroup = 11;
inline constexpr int kAnimate = 12;
inline constexpr int kNativeHost = 14;
inline constexpr int kCheckbox = 18;
}  // namespace type

// Visual states of the image-drawn controls, as frames of a state strip.
namespace state {
inline constexpr int kNormal = 0;
inline constexpr int kHot = 1;
inline constexpr int kPressed = 2;
inline constexpr int kDisabled = 3;
// Check boxes add this to the state when checked (8-frame strips).
inline constexpr int kCheckedOffset = 4;
}  // namespace state

}  // namespace layer
