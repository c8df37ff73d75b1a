// The tip windows and the contact form as the taskbar and Alt+Tab show them: the product name and the
// screen's purpose as window text, and the program's icon from their window classes.
#include "tests/screens_tips/TipTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/screens/AdvFeedbackWnd.h"
#include "ui/screens/QuestionFeedbackWnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::wstring TitleOf(HWND window)
{
    wchar_t text[128] = {};
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

TEST(WindowTitleIconTest, TipAndFormCarryTheProductNameTheirPurposeAndTheProgramsIcon)
{
    tiptest::PeerWindow peer;
    tiptest::NotifyWindow notify;
    auto ads = std::make_unique<AdvFeedbackWnd>();
    auto vip = std::make_unique<QuestionFeedbackWnd>();
    for (CBaseTipWnd* tip : {static_cast<CBaseTipWnd*>(ads.get()), static_cast<CBaseTipWnd*>(vip.get())}) {
        tip->SetNotifyWindow(notify.Get());
        tip->SetPeerWindow(peer.Get());
        tip->Show();
    }
    uitest::PumpMessages(400);
    const HWND form = vip->Form().GetHWND();
    const struct {
        HWND window;
        const wchar_t* title;
    } cases[] = {{ads->GetHWND(), L"凯洛壁纸 问题解决"}, {vip->GetHWND(), L"凯洛壁纸 问题解决"}, {form, L"凯洛壁纸 联系方式"}};
    HICON programIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100));
    ASSERT_NE(programIcon, nullptr);
    for (const auto& c : cases) {
        ASSERT_NE(c.window, nullptr);
        EXPECT_EQ(TitleOf(c.window), c.title);
        EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(c.window, GCLP_HICON)), programIcon);
        EXPECT_NE(GetClassLongPtrW(c.window, GCLP_HICONSM), 0);
    }
}

}  // namespace
