// Ids of the pictures the tip windows and the contact form draw (registered under their PNG resource ids),
// and the white of their captions.
#pragma once

#include <windows.h>

namespace screen_img {

inline constexpr int kTipBackground = 300;
inline constexpr int kClose = 301;
inline constexpr int kMinimise = 302;
inline constexpr int kLargeButton = 304;
inline constexpr int kAdsDoneMark = 312;
inline constexpr int kBindDoneCard = 313;
inline constexpr int kDimBackdrop = 314;
inline constexpr int kBeanRecoverySteps = 315;
inline constexpr int kCardClose = 316;
inline constexpr int kBeanGift = 320;
inline constexpr int kContactDoneMark = 321;

inline constexpr COLORREF kWhite = 0xFFFFFF;

}  // namespace screen_img
