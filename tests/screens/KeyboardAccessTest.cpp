// The real Uninstall.exe on the installed demo product, used without a mouse: a whole uninstall driven by
// keystrokes alone, every window taking the keyboard as it opens and Enter pressing each screen's button
// without a Tab first (with screenshots of the focus marks), the contact form reached and filled from the
// keyboard, a whole uninstall through a screen reader's interface (every screen's controls read in the
// order of the Tab key with their names, roles and states, the progress bar's values as it fills, buttons
// pressed through their default actions), the program's icon in the executable, and the retention window
// drawn finished when the product identity names a picture the program does not carry.
#include "autorun/AutorunTestSupport.h"
#include "engine/EngineTestSupport.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "net/TestService.h"
#include "screens/ScreenDriver.h"
#include "screens/ScreenReader.h"
#include "support/WineTestSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/window/EditEx.h"

#include <gdiplus.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using screentest::DoDefaultAction;
using screentest::Element;
using screentest::KeyboardFocusOf;
using screentest::Named;
using screentest::PressKey;
using screentest::ReadTree;
using screentest::Shot;
using screentest::WaitForKeyboardFocus;
using screentest::WaitUntil;

constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Papyr";
constexpr char kReasonPath[] = "/live/uninstall/addUninstallReason";
constexpr int kRetentionHeight = 384;
constexpr int kSurveyWidth = 542, kSurveyHeight = 384;
constexpr int kProgressWidth = 542, kProgressHeight = 302;
constexpr int kVipTipWidth = 538, kVipTipHeight = 468;
constexpr int kFormWidth = 536, kFormHeight = 468;
constexpr int kSuccessWidth = 542, kSuccessHeight = 300;
constexpr char kContactPath[] = "/live/uninstall/addFeedback";
constexpr DWORD kUninstallTimeoutMs = 180000;

// The input box of a window that lies highest.
HWND TopmostEdit(HWND window)
{
    HWND topmost = nullptr;
    LONG top = LONG_MAX;
    for (HWND edit = FindWindowExW(window, nullptr, CEditEx::kClassName, nullptr); edit != nullptr;
         edit = FindWindowExW(window, edit, CEditEx::kClassName, nullptr)) {
        RECT rect = {};
        GetWindowRect(edit, &rect);
        if (rect.top < top) {
            top = rect.top;
            topmost = edit;
        }
    }
    return topmost;
}

std::wstring WindowTitle(HWND window)
{
    wchar_t text[128] = {};
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

std::string Narrow(const std::wstring& text) { return ToUtf8(text); }

// Pixels of a screenshot's rectangle within tolerance of a colour 0xRRGGBB.
int PixelsNear(const std::wstring& shot, const RECT& rect, unsigned rgb, int tolerance)
{
    Gdiplus::Bitmap decoded(shot.c_str());
    const int r = (rgb >> 16) & 255;
    const int g = (rgb >> 8) & 255;
    const int b = rgb & 255;
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            Gdiplus::Color c;
            decoded.GetPixel(x, y, &c);
            count += std::abs(c.GetR() - r) <= tolerance && std::abs(c.GetG() - g) <= tolerance &&
                     std::abs(c.GetB() - b) <= tolerance;
        }
    }
    return count;
}

std::string FormValue(const testservice::Request& request, const std::string& name)
{
    for (const auto& [field, value] : request.form) {
        if (field == name) {
            return value;
        }
    }
    return "<missing>";
}

class KeyboardAccessTest : public enginetest::DemoInstallation {
protected:
    KeyboardAccessTest() : DemoInstallation(kInstallDir) {}

    void SetUp() override
    {
        testservice::Reset();
        DemoInstallation::SetUp();
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, L"keyboard-e2e"));
    }

    // Starts the installed uninstaller as the list of installed programs does and waits for the copy's
    // retention window, in front.
    HWND StartInteractive()
    {
        return screentest::StartInteractive(InDir(product::kUninstallerName), process_);
    }

    bool WaitForLogLine(const std::wstring& line)
    {
        const auto logged = [&] { return wintest::ReadLogText().find(line + L"\r\n") != std::wstring::npos; };
        WaitUntil([&] { return logged() || screentest::WaitForExit(process_, 0); }, kUninstallTimeoutMs);
        return logged();
    }

    static std::wstring InDir(const std::wstring& relative) { return PathJoin(kInstallDir, relative); }
    static bool ProductInstalled() { return FileExists(InDir(product::kDefaultMainExe)); }

    DWORD process_ = 0;
};

TEST_F(KeyboardAccessTest, AWholeUninstallRunsOnKeystrokesAloneEveryWindowTakingTheKeyboardAndEnterWorkingAtOnce)
{
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(GetForegroundWindow(), main);
    EXPECT_TRUE(WaitForKeyboardFocus(main, main));
    // From here to the progress window some window of the program is on screen at every moment.
    screentest::NothingShownWatch nothingShown(process_);
    // Enter, without a Tab first, continues the uninstall.
    PressKey(VK_RETURN);

    HWND survey = screentest::WaitForScreen(process_, kSurveyWidth, kSurveyHeight);
    ASSERT_NE(survey, nullptr);
    EXPECT_TRUE(WaitForKeyboardFocus(survey, survey));
    // The focus starts at the first reason: Space ticks it, Down moves to the reason under it (not to the
    // next in the row), Space ticks that one. The mark is on it, the corners of the mark on "卸载".
    PressKey(VK_SPACE);
    PressKey(VK_DOWN);
    PressKey(VK_SPACE);
    EXPECT_TRUE(Shot(L"kbd-01-survey-arrows"));
    // Tab over the rest of the second row into the suggestion box.
    for (int i = 0; i < 3; ++i) {
        PressKey(VK_TAB);
    }
    const HWND box = FindWindowExW(survey, nullptr, CEditEx::kClassName, nullptr);
    EXPECT_TRUE(WaitForKeyboardFocus(survey, box));
    screentest::TypeText(L"键盘卸载");
    EXPECT_TRUE(Shot(L"kbd-02-survey-typing"));
    screentest::HookHold hooksHeld;
    // Enter in the box presses "卸载".
    PressKey(VK_RETURN);

    HWND progress = screentest::WaitForScreen(process_, kProgressWidth, kProgressHeight);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(WaitForKeyboardFocus(progress, progress));
    const int looks = nothingShown.Looks();
    EXPECT_EQ(nothingShown.Stop(), 0) << "no window of the program was on screen for a while";
    EXPECT_GT(looks, 100);
    // Esc does what the close does while the engine runs: nothing.
    PressKey(VK_ESCAPE);
    Sleep(300);
    EXPECT_TRUE(IsWindowVisible(progress)) << "Esc closed the running progress window";
    EXPECT_EQ(wintest::ReadLogText().find(L"uninstall end callback"), std::wstring::npos);
    hooksHeld.Release();
    ASSERT_TRUE(WaitForLogLine(L"uninstall end callback"));
    Sleep(500);
    // The completion page has the keyboard at "再见", marked: Enter presses it.
    EXPECT_TRUE(Shot(L"kbd-03-completion-goodbye"));
    PressKey(VK_RETURN);
    ASSERT_TRUE(screentest::WaitForExit(process_));

    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kReasonPath, 1, 5000);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(FormValue(posts[0], "reason"), "11|14");
    EXPECT_EQ(FormValue(posts[0], "suggest"), "【凯洛】键盘卸载");
    EXPECT_FALSE(ProductInstalled());
}

TEST_F(KeyboardAccessTest, TheContactFormOpenedFromTheKeyboardTakesTheDigitsAndEnterSubmitsThem)
{
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    // Right from the first offer to the membership offer, Space picks it, Tab twice reaches "解决问题".
    PressKey(VK_RIGHT);
    PressKey(VK_SPACE);
    PressKey(VK_TAB);
    PressKey(VK_TAB);
    EXPECT_TRUE(Shot(L"kbd-04-retention-solve"));
    PressKey(VK_RETURN);

    HWND tip = screentest::WaitForScreen(process_, kVipTipWidth, kVipTipHeight);
    HWND form = screentest::WaitForScreen(process_, kFormWidth, kFormHeight);
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(form, nullptr);
    // The keyboard is in the phone box, the form's first: typed digits land there.
    EXPECT_TRUE(WaitForKeyboardFocus(form, TopmostEdit(form)));
    screentest::TypeText(L"13912345678");
    EXPECT_TRUE(Shot(L"kbd-05-contact-typed"));
    PressKey(VK_RETURN);
    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kContactPath, 1);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(FormValue(posts[0], "phone"), "13912345678");

    // The success page replaces the form and has the keyboard back: Enter presses "好的".
    ASSERT_EQ(screentest::WaitForScreen(process_, kSuccessWidth, kSuccessHeight), tip);
    EXPECT_TRUE(WaitForKeyboardFocus(tip, tip));
    EXPECT_TRUE(Shot(L"kbd-06-contact-success"));
    PressKey(VK_RETURN);
    ASSERT_TRUE(screentest::WaitForExit(process_));
    EXPECT_TRUE(ProductInstalled());
}

TEST_F(KeyboardAccessTest, EscClosesTheRetentionWindowAsItsCloseButtonDoes)
{
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(screentest::WaitForExit(process_));
    EXPECT_FALSE(testservice::WaitForRequests("/dot", 1, 5000, "action=uninst_cancel_start").empty());
    EXPECT_TRUE(ProductInstalled());
}

TEST_F(KeyboardAccessTest, AScreenReaderReadsEveryScreenAndUninstallsThroughDefaultActions)
{
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    std::wstring title;
    std::vector<Element> retention = ReadTree(main, &title);
    EXPECT_EQ(title, L"凯洛壁纸 卸载");
    EXPECT_EQ(WindowTitle(main), L"凯洛壁纸 卸载");
    struct Expected {
        const wchar_t* name;
        LONG role;
        LONG stateBits;  // bits that must be set
        LONG clearBits;  // bits that must be clear
    };
    const std::vector<Expected> retentionControls = {
        {L"继续卸载", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_INVISIBLE},
        {L"解决问题", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_UNAVAILABLE},
        {L"关闭", ROLE_SYSTEM_PUSHBUTTON, 0, STATE_SYSTEM_INVISIBLE},
        {L"最小化", ROLE_SYSTEM_PUSHBUTTON, 0, STATE_SYSTEM_INVISIBLE},
        {L"广告太多 一键关闭广告弹窗", ROLE_SYSTEM_CHECKBUTTON, STATE_SYSTEM_CHECKED, 0},
        {L"想免费领会员 专属客服为您开通", ROLE_SYSTEM_CHECKBUTTON, 0, STATE_SYSTEM_CHECKED},
    };
    for (const Expected& e : retentionControls) {
        const Element* element = Named(retention, e.name);
        ASSERT_NE(element, nullptr) << Narrow(e.name);
        EXPECT_EQ(element->role, e.role) << Narrow(e.name);
        EXPECT_EQ(element->state & e.stateBits, e.stateBits) << Narrow(e.name);
        EXPECT_EQ(element->state & e.clearBits, 0) << Narrow(e.name);
    }
    const auto question = std::find_if(retention.begin(), retention.end(), [](const Element& e) {
        return e.role == ROLE_SYSTEM_STATICTEXT && e.name.find(L"遇到了什么问题") != std::wstring::npos;
    });
    EXPECT_NE(question, retention.end());
    // In the order of the Tab key: the offers, then the buttons.
    EXPECT_LT(Named(retention, L"想免费领会员 专属客服为您开通")->id, Named(retention, L"继续卸载")->id);

    ASSERT_TRUE(DoDefaultAction(main, L"继续卸载"));
    HWND survey = screentest::WaitForScreen(process_, kSurveyWidth, kSurveyHeight);
    ASSERT_NE(survey, nullptr);
    EXPECT_EQ(WindowTitle(survey), L"凯洛壁纸 卸载原因");
    std::vector<Element> reasons = ReadTree(survey);
    for (const wchar_t* name : {L"推送过多", L"广告过多", L"有更好的选择", L"内容欠丰富", L"不健康内容", L"就是不喜欢"}) {
        const Element* box = Named(reasons, name);
        ASSERT_NE(box, nullptr) << Narrow(name);
        EXPECT_EQ(box->role, ROLE_SYSTEM_CHECKBUTTON) << Narrow(name);
        EXPECT_EQ(box->state & STATE_SYSTEM_CHECKED, 0) << Narrow(name);
    }
    const Element* suggestion = Named(reasons, L"其他建议");
    ASSERT_NE(suggestion, nullptr);
    EXPECT_EQ(suggestion->role, ROLE_SYSTEM_TEXT);
    ASSERT_NE(Named(reasons, L"取消"), nullptr);
    ASSERT_TRUE(DoDefaultAction(survey, L"就是不喜欢"));
    ASSERT_TRUE(WaitUntil([&] {
        const Element* box = Named(ReadTree(survey), L"就是不喜欢");
        return box != nullptr && (box->state & STATE_SYSTEM_CHECKED) != 0;
    }, 5000));
    // The suggestion box takes the focus through its default action and its text is its value.
    ASSERT_TRUE(DoDefaultAction(survey, L"其他建议"));
    screentest::TypeText(L"读屏");
    const Element* typed = Named(ReadTree(survey), L"其他建议");
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->value, L"读屏");
    EXPECT_NE(typed->state & STATE_SYSTEM_FOCUSED, 0);

    ASSERT_TRUE(DoDefaultAction(survey, L"卸载"));
    HWND progress = screentest::WaitForScreen(process_, kProgressWidth, kProgressHeight);
    ASSERT_NE(progress, nullptr);
    const std::vector<Element> running = ReadTree(progress);
    const Element* bar = Named(running, L"卸载进度");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role, ROLE_SYSTEM_PROGRESSBAR);
    const Element* goodbye = Named(running, L"再见");
    ASSERT_NE(goodbye, nullptr);
    EXPECT_NE(goodbye->state & STATE_SYSTEM_INVISIBLE, 0);
    // The bar's value read as it fills never goes back.
    std::vector<int> values;
    WaitUntil([&] {
        const Element* read = Named(ReadTree(progress), L"卸载进度");
        if (read != nullptr && (read->state & STATE_SYSTEM_INVISIBLE) == 0) {
            values.push_back(_wtoi(read->value.c_str()));
        }
        return wintest::ReadLogText().find(L"uninstall end callback") != std::wstring::npos;
    }, kUninstallTimeoutMs);
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << testing::PrintToString(values);
    EXPECT_NE(bar->value.find(L"%"), std::wstring::npos);
    ASSERT_TRUE(WaitForLogLine(L"uninstall end callback"));
    Sleep(300);
    EXPECT_EQ(WindowTitle(progress), L"凯洛壁纸 卸载完成");
    const Element* shown = Named(ReadTree(progress), L"再见");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->state & STATE_SYSTEM_INVISIBLE, 0);
    ASSERT_TRUE(DoDefaultAction(progress, L"再见"));
    ASSERT_TRUE(screentest::WaitForExit(process_));

    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kReasonPath, 1, 5000);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(FormValue(posts[0], "reason"), "16");
    EXPECT_EQ(FormValue(posts[0], "suggest"), "【凯洛】读屏");
    EXPECT_FALSE(ProductInstalled());
}

TEST_F(KeyboardAccessTest, TheContinueCaptionLightensUnderThePointer)
{
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    RECT window = {};
    GetWindowRect(main, &window);
    const RECT proceed = {window.left + 320, window.top + kRetentionHeight - 50, window.left + 416,
                          window.top + kRetentionHeight - 15};
    const std::wstring resting = uitest::ShotPath(L"kbd-continue-resting");
    ASSERT_TRUE(uitest::TakeScreenshot(resting));
    uitest::MouseTo(proceed.left + 48, proceed.top + 17);
    Sleep(400);
    const std::wstring hovered = uitest::ShotPath(L"kbd-continue-hovered");
    ASSERT_TRUE(uitest::TakeScreenshot(hovered));
    // Resting in its light blue, under the pointer in a paler one.
    constexpr unsigned kResting = 0x3ED7FF;
    constexpr unsigned kHot = 0xB4F0FF;
    EXPECT_GT(PixelsNear(resting, proceed, kResting, 30), 20);
    EXPECT_EQ(PixelsNear(resting, proceed, kHot, 20), 0);
    EXPECT_GT(PixelsNear(hovered, proceed, kHot, 30), 20);
    EXPECT_EQ(PixelsNear(hovered, proceed, kResting, 20), 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(screentest::WaitForExit(process_));
}

TEST_F(KeyboardAccessTest, TheExecutableCarriesTheProgramsIcon)
{
    // The shell (and the elevation prompt) takes the first icon group of the executable file.
    HMODULE file = LoadLibraryExW(InDir(product::kUninstallerName).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(file, nullptr);
    HICON icon = static_cast<HICON>(LoadImageW(file, MAKEINTRESOURCEW(100), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    if (icon != nullptr) {
        DestroyIcon(icon);
    }
    FreeLibrary(file);
}

TEST_F(KeyboardAccessTest, AnUnknownPictureIdDrawsTheRetentionWindowsOwnPicture)
{
    autotest::WriteIdentity(kInstallDir, "{\"uninstall_bg\": 999}");
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    const std::wstring shot = uitest::ShotPath(L"kbd-bad-picture-retention");
    ASSERT_TRUE(uitest::TakeScreenshot(shot));
    RECT window = {};
    GetWindowRect(main, &window);
    // The default picture's dark blue, not the framework's default green.
    EXPECT_EQ(PixelsNear(shot, window, 0x00FF00, 8), 0);
    EXPECT_GT(PixelsNear(shot, {window.left, window.top + 60, window.left + 100, window.top + 160}, 0x14224F,
                                 40),
              1000);
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(screentest::WaitForExit(process_));
}

}  // namespace
