// Ids of the pictures the screens draw, registered under their PNG resource ids.
#pragma once

namespace screens::img {

// The reason survey.
inline constexpr int kSurveyCheck = 245;
inline constexpr int kSuggestionFrame = 246;
inline constexpr int kSurveyBackground = 254;
inline constexpr int kSurveyCancelButton = 255;

// The progress window and its completion page.
inline constexpr int kProgressTrack = 247;
inline constexpr int kProgressFill = 248;
inline constexpr int kQuestionnaireIcon = 252;
inline constexpr int kLightButton = 307;

// Shared by several screens: the background of the tip windows and the progress window, the window
// buttons, the caption buttons.
inline constexpr int kTipBackground = 300;
inline constexpr int kClose = 301;
inline constexpr int kMinimise = 302;
inline constexpr int kLargeButton = 304;
inline constexpr int kPrimaryButton = 323;

// The retention window: its background and the check boxes of problem options 1 to 4 (308 to 311).
inline constexpr int kRetentionBackground = 305;
inline constexpr int kFirstProblemOption = 308;

// The tip windows.
inline constexpr int kAdsDoneMark = 312;
inline constexpr int kBindDoneCard = 313;
inline constexpr int kDimBackdrop = 314;
inline constexpr int kBeanRecoverySteps = 315;
inline constexpr int kCardClose = 316;
inline constexpr int kBeanGift = 320;
inline constexpr int kContactDoneMark = 321;
inline constexpr int kContactFormBackground = 322;

}  // namespace screens::img
