// A tip window used from the keyboard: Tab puts the focus mark on its button and Enter presses it; Esc does
// what its close button does. Either way the tip tells the main window that it was closed.
#include "tests/screens_tips/TipTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/screens/AdvFeedbackWnd.h"
#include "ui/screens/ScreenMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct KeyCase {
    const char* name;
    std::vector<WORD> keys;
    const wchar_t* shotBeforeLastKey;
};

class TipKeyboardTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TipKeyboardTest, ClosesTheTipAndTellsTheMainWindow)
{
    const KeyCase& c = GetParam();
    tiptest::PeerWindow peer;
    tiptest::NotifyWindow notify;
    auto tip = std::make_unique<AdvFeedbackWnd>();
    tip->SetNotifyWindow(notify.Get());
    tip->SetPeerWindow(peer.Get());
    tip->Show();
    uitest::PumpMessages(500);
    ASSERT_EQ(GetForegroundWindow(), tip->GetHWND());
    for (size_t i = 0; i < c.keys.size(); ++i) {
        if (i + 1 == c.keys.size() && c.shotBeforeLastKey != nullptr) {
            uitest::PumpMessages(200);
            EXPECT_TRUE(uitest::TakeScreenshot(uitest::ShotPath(c.shotBeforeLastKey)));
        }
        tiptest::PressKey(c.keys[i]);
    }
    const auto received = notify.WaitFor(screen_msg::kNotify, 3000);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].wParam, screen_msg::kTipClosed);
    EXPECT_FALSE(IsWindowVisible(tip->GetHWND()));
}

INSTANTIATE_TEST_SUITE_P(Keys, TipKeyboardTest,
                         testing::Values(KeyCase{"tabThenEnter", {VK_TAB, VK_RETURN}, L"tip-ads-keyboard-focus"},
                                         KeyCase{"escape", {VK_ESCAPE}, nullptr}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
