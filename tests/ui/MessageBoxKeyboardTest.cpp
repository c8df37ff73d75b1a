// The program's message box answered from the keyboard: Enter takes the primary button, Tab and Shift+Tab
// move the focus between the buttons (with the focus mark), Space presses the focused one, Esc closes.
#include "tests/ui/UiTestSupport.h"
#include "ui/window/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kText[] = L"卸载程序已被破坏，请重新下载安装后再进行卸载";

void SendKey(WORD key, DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
    Sleep(40);
}

struct Stroke {
    WORD key;
    bool shift;
};

// Waits for the box the test thread shows, then types the strokes into it (and keeps a screenshot before
// the last one when asked).
void TypeIntoBox(const std::vector<Stroke>& strokes, const std::wstring& shot)
{
    const HWND box = uitest::WaitForOwnDialog();
    if (box == nullptr) {
        return;
    }
    Sleep(300);
    for (size_t i = 0; i < strokes.size(); ++i) {
        if (i + 1 == strokes.size() && !shot.empty()) {
            Sleep(200);
            uitest::TakeScreenshot(shot);
        }
        if (strokes[i].shift) {
            SendKey(VK_SHIFT, 0);
        }
        SendKey(strokes[i].key, 0);
        SendKey(strokes[i].key, KEYEVENTF_KEYUP);
        if (strokes[i].shift) {
            SendKey(VK_SHIFT, KEYEVENTF_KEYUP);
        }
        Sleep(150);
    }
}

struct KeyCase {
    const char* name;
    int type;
    std::vector<Stroke> strokes;
    int expected;
};

class MessageBoxKeyboardTest : public testing::TestWithParam<KeyCase> {};

TEST_P(MessageBoxKeyboardTest, AnswersTheButtonTheKeysPress)
{
    const KeyCase& c = GetParam();
    CMessageBox::SetSilent(false);
    // The Tab case keeps a screenshot of the focus mark on the secondary button.
    const std::wstring shot = std::string(c.name) == "tabThenEnter" ? uitest::ShotPath(L"message-box-focus") : L"";
    std::thread typist([&] { TypeIntoBox(c.strokes, shot); });
    const int result = CMessageBox::Show(kText, c.type);
    typist.join();
    EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxKeyboardTest,
    testing::Values(KeyCase{"enter", msgbox::kYesNo, {{VK_RETURN, false}}, IDYES},
                    KeyCase{"tabThenEnter", msgbox::kYesNo, {{VK_TAB, false}, {VK_RETURN, false}}, IDNO},
                    KeyCase{"shiftTabThenSpace", msgbox::kOkCancel, {{VK_TAB, true}, {VK_SPACE, false}}, IDOK},
                    KeyCase{"tabTwiceThenSpace", msgbox::kOkCancel, {{VK_TAB, false}, {VK_TAB, false}, {VK_SPACE, false}},
                            IDCANCEL},
                    KeyCase{"escape", msgbox::kYesNo, {{VK_ESCAPE, false}}, msgbox::kClosed}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
