// The progress window fed the engine's values: its bar never moves back (the engine hands over 97 after the
// files' 98, and repeats), and a screen reader reads the bar by its name with the percentage it shows.
#include "config/Installation.h"
#include "engine/UninstallSession.h"
#include "tests/screens/ScreenReader.h"
#include "tests/screens_tips/TipTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/LayerProgress.h"
#include "ui/screens/ProgressWnd.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kBarId = 1001;

// The name and value of the window's progress bar as the accessibility interface answers them.
std::pair<std::wstring, std::wstring> ReadBar(HWND window)
{
    for (const screentest::Element& element : screentest::ReadTree(window)) {
        if (element.role == ROLE_SYSTEM_PROGRESSBAR) {
            return {element.name, element.value};
        }
    }
    return {};
}

TEST(ProgressWindowTest, TheBarShowsTheHighestValueReachedAndIsReadByItsName)
{
    tiptest::PeerWindow peer;
    const CUninstallSession session{Installation()};
    CProgressWnd window(session);
    window.SetPeerWindow(peer.Get());
    ASSERT_NE(window.CreateScreen(), nullptr);
    auto* bar = static_cast<CLayerProgress*>(window.GetRootView()->FindChild(kBarId));
    ASSERT_NE(bar, nullptr);
    // The values of a whole run as the engine hands them over: the steps, the files up to 98, then 97 for the
    // step after the files, 98 and 99.
    const std::vector<int> handed = {1, 4, 5, 6, 7, 8, 9, 21, 54, 76, 98, 97, 98, 99};
    std::vector<int> shown;
    for (const int value : handed) {
        window.OnProgress(value);
        shown.push_back(static_cast<int>(bar->GetPos()));
        if (value == 97) {
            EXPECT_EQ(ReadBar(window.GetHWND()), std::make_pair(std::wstring(L"卸载进度"), std::wstring(L"98%")));
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 4, 5, 6, 7, 8, 9, 21, 54, 76, 98, 98, 98, 99}));
}

}  // namespace
