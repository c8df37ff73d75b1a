// Alpha, colour and text-format values of the drawing routines and of everything that draws with them.
#pragma once

#include <windows.h>

namespace layer {

// Every control and background is drawn with this alpha, not 255.
inline constexpr BYTE kAlpha = 254;
// COLORREF meaning "no colour".
inline constexpr COLORREF kNoColor = static_cast<COLORREF>(-1);

// Text-format bits of the controls and the text routines.
namespace text {
inline constexpr UINT kVCenter = 0x0001;
inline constexpr UINT kBottom = 0x0002;
inline constexpr UINT kHCenter = 0x0010;
inline constexpr UINT kRight = 0x0020;
inline constexpr UINT kEllipsisChar = 0x0100;
inline constexpr UINT kEllipsisWord = 0x0200;
inline constexpr UINT kNoClip = 0x0400;
inline constexpr UINT kSingleLine = 0x1000;
// Centred both ways on one line (most controls) and left, vertically centred on one line (labels, check boxes).
inline constexpr UINT kDefault = 0x1011;
inline constexpr UINT kLeftDefault = 0x1001;
}  // namespace text

}  // namespace layer
