// The superclassed edit box inside a real window: Enter, the parent's character notices, hiding when
// it loses the focus while empty, and the grey cue text.
#include "tests/ui/UiTestSupport.h"
#include "ui/controls/LayerConstants.h"
#include "ui/drawing/UIFont.h"
#include "ui/window/EditEx.h"
#include "ui/window/LayerWindowBase.h"

#include <gtest/gtest.h>

namespace {

// An ordinary screen holding the edit box; it counts the edit's character notices.
class EditHost : public CLayerWindowBase {
public:
    // The host sits at (100, 100) and is 300 x 120, which leaves room for the edit's 200 x 30
    // rectangle at (20, 20) inside it.
    EditHost() : CLayerWindowBase(kOpaqueScreenTraits) {}
    // Each kMsgEditChar the host receives appends its wParam here. The first test expects the
    // edit's own handle once for every WM_CHAR it is sent, Enter included.
    std::vector<HWND> notices;

protected:
    void OnCreate() override
    {
        SetWindowPos(GetHwnd(), nullptr, 100, 100, 300, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bool ProcessScreenMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        // Only the edit's character notice is handled. Every other message returns false, so the
        // base class keeps processing it.
        if (message != layer::kMsgEditChar) {
            return false;
        }
        notices.push_back(reinterpret_cast<HWND>(wParam));
        result = 0;
        return true;
    }
};

class EditExTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(host_.CreateScreen(), nullptr);
        // The host must be shown because IsWindowVisible on the edit stays false while any
        // ancestor is hidden, and the hiding test relies on it.
        ShowWindow(host_.GetHwnd(), SW_SHOWNORMAL);
        // Multi-line, as the survey's suggestion box: a plain one would take Enter as a line break.
        ASSERT_NE(edit_.Create(host_.GetHwnd(), {20, 20, 220, 50}, 100, ES_MULTILINE | ES_WANTRETURN), nullptr);
        // The shared UI font fixes the size of the cue text. The cue test needs more than 10
        // pixels of that text.
        SendMessageW(edit_.GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(CUIFont::Instance()->GetFont()), TRUE);
        wchar_t name[32] = {};
        GetClassNameW(edit_.GetHwnd(), name, 32);
        // Checking the class name shows the behaviour under test comes from CEditEx's class and
        // not from a plain edit.
        EXPECT_STREQ(name, CEditEx::kClassName);
        uitest::PumpMessages(200);
    }
    // DestroyWindow on the host also destroys the edit, its child.
    void TearDown() override { DestroyWindow(host_.GetHwnd()); }

    std::wstring Text() const
    {
        wchar_t text[64] = {};
        GetWindowTextW(edit_.GetHwnd(), text, 64);
        return text;
    }
    void Type(wchar_t character)
    {
        // WM_CHAR goes straight to the edit with a repeat count of 1, so the edit needs no
        // keyboard focus.
        SendMessageW(edit_.GetHwnd(), WM_CHAR, character, 1);
        uitest::PumpMessages(50);
    }
    // Pixels of the edit's client area in exactly the cue colour.
    int CuePixels()
    {
        // Invalidating with erase and then calling UpdateWindow forces a synchronous repaint, so
        // the copy below sees the current state.
        InvalidateRect(edit_.GetHwnd(), nullptr, TRUE);
        UpdateWindow(edit_.GetHwnd());
        uitest::PixelCanvas canvas(200, 30);
        HDC dc = GetDC(edit_.GetHwnd());
        // Only the top-left 200 x 30 pixels are copied, which matches the edit's 200 x 30
        // rectangle.
        BitBlt(canvas.Dc(), 0, 0, 200, 30, dc, 0, 0, SRCCOPY);
        ReleaseDC(edit_.GetHwnd(), dc);
        int cue = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 200; ++x) {
                const uitest::Pixel p = canvas.At(x, y);
                // The match must be exact. Blended glyph edges that differ from kCueColor are not
                // counted.
                cue += RGB(p.r, p.g, p.b) == CEditEx::kCueColor ? 1 : 0;
            }
        }
        return cue;
    }

    EditHost host_;
    CEditEx edit_;
};

TEST_F(EditExTest, EnterInsertsNothingCallsBackAndEveryCharacterIsAnnounced)
{
    Type(L'a');
    // Even with ES_WANTRETURN and no callback set, Enter inserts nothing.
    Type(L'\r');
    EXPECT_EQ(Text(), L"a");
    int entered = 0;
    edit_.SetEnterCallback([&] { ++entered; });
    Type(L'\r');
    Type(L'b');
    EXPECT_EQ(Text(), L"ab");
    EXPECT_EQ(entered, 1);
    // There are four notices, one each for 'a', the first Enter, the second Enter and 'b'. The
    // Enter keys announce themselves even though they add no text.
    EXPECT_EQ(host_.notices, std::vector<HWND>(4, edit_.GetHwnd()));
}

TEST_F(EditExTest, AnEmptyBoxHidesWhenItLosesTheFocusAndOneWithTextStays)
{
    SetFocus(edit_.GetHwnd());
    SetFocus(host_.GetHwnd());
    EXPECT_FALSE(IsWindowVisible(edit_.GetHwnd()));
    // The box is shown again so that visibility after the second focus change depends only on its
    // text.
    ShowWindow(edit_.GetHwnd(), SW_SHOW);
    SetWindowTextW(edit_.GetHwnd(), L"留言");
    SetFocus(edit_.GetHwnd());
    SetFocus(host_.GetHwnd());
    EXPECT_TRUE(IsWindowVisible(edit_.GetHwnd()));
}

TEST_F(EditExTest, TheCueShowsOnlyWhileTheBoxIsEmptyAndUnfocused)
{
    edit_.SetCueText(L"请输入您的建议");
    // While the box is empty and unfocused, the cue is drawn.
    EXPECT_GT(CuePixels(), 10);
    SetFocus(edit_.GetHwnd());
    EXPECT_EQ(CuePixels(), 0);
    // With always-show set, the cue returns even while the box has the focus.
    edit_.SetAlwaysShowCue(1);
    EXPECT_GT(CuePixels(), 10);
    SetWindowTextW(edit_.GetHwnd(), L"x");
    // Any text hides the cue, even with always-show set.
    EXPECT_EQ(CuePixels(), 0);
}

}  // namespace
