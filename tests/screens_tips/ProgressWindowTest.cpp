// The progress window fed the engine's values: its bar never moves back (the engine hands over 97 after the
// files' 98, and repeats), and a screen reader reads the bar by its name with the percentage it shows.
#include "config/Installation.h"
#include "engine/UninstallSession.h"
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
    std::pair<std::wstring, std::wstring> bar;
    IAccessible* object = nullptr;
    if (AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&object)) != S_OK) {
        return bar;
    }
    LONG count = 0;
    object->get_accChildCount(&count);
    for (LONG id = 1; id <= count; ++id) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = id;
        VARIANT role;
        VariantInit(&role);
        object->get_accRole(child, &role);
        if (role.vt != VT_I4 || role.lVal != ROLE_SYSTEM_PROGRESSBAR) {
            continue;
        }
        BSTR name = nullptr;
        BSTR value = nullptr;
        object->get_accName(child, &name);
        object->get_accValue(child, &value);
        bar = {name != nullptr ? name : L"", value != nullptr ? value : L""};
        SysFreeString(name);
        SysFreeString(value);
    }
    object->Release();
    return bar;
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
