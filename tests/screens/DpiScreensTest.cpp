// The real Uninstall.exe at the display scale and screen size of the test display (the prefix's DPI and
// the display's size come from the test's environment): every screen is as large as its layout scaled,
// clicks at the scaled control positions land on the controls through a whole uninstall, the contact
// form stays inside the work area, drags its tip along and takes details. Screenshots of every screen (the
// completion page with both of its notes) are kept in build/screen-shots as <screen>-<dpi>.png (or
// <screen>-<width>x<height>.png on a small display).
#include "engine/EngineTestSupport.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "net/TestService.h"
#include "screens/ScreenDriver.h"
#include "support/WineTestSupport.h"
#include "ui/drawing/DpiScale.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Papyr";
constexpr char kReasonPath[] = "/live/uninstall/addUninstallReason";
constexpr char kContactPath[] = "/live/uninstall/addFeedback";
constexpr DWORD kUninstallTimeoutMs = 180000;
constexpr int kDefaultScreenWidth = 1280;

// Screen sizes and control centres in layout units, from the screens' control tables.
constexpr SIZE kRetention = {542, 384};
constexpr SIZE kSurvey = {542, 384};
constexpr SIZE kProgress = {542, 302};
constexpr SIZE kVipTip = {538, 468};
constexpr SIZE kContactForm = {536, 468};
constexpr SIZE kSuccess = {542, 300};
constexpr SIZE kMessageBox = {542, 255};
constexpr POINT kVipOption = {388, 232};
constexpr POINT kContinue = {368, 384 - 33};
constexpr POINT kSolve = {468, 384 - 33};
constexpr POINT kFirstReason = {33, 125};
constexpr POINT kSuggestionBox = {260, 250};
constexpr POINT kSurveyUninstall = {467, 353};
constexpr POINT kGoodbye = {271, 241};
constexpr POINT kFormHeader = {200, 20};
constexpr POINT kFormPhoneBox = {269, 175};
constexpr POINT kFormSubmit = {271, 423};
constexpr POINT kSuccessOk = {1 + 186 + 85, 40 + 180 + 20};

std::wstring InDir(const std::wstring& relative) { return PathJoin(kInstallDir, relative); }

std::string FormValue(const testservice::Request& request, const std::string& name)
{
    for (const auto& [field, value] : request.form) {
        if (field == name) {
            return value;
        }
    }
    return "<missing>";
}

RECT WindowRectOf(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

class DpiScreensTest : public enginetest::DemoInstallation {
protected:
    DpiScreensTest() : DemoInstallation(kInstallDir) {}

    // The test sees the program's windows in device pixels, as the program itself does.
    static void SetUpTestSuite() { CDpiScale::EnableProcessAwareness(); }

    void SetUp() override
    {
        testservice::Reset();
        DemoInstallation::SetUp();
        RegDeleteKeyW(HKEY_CURRENT_USER, product::kProductEverKey);
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, L"screens-dpi"));
        scale_ = CDpiScale(CDpiScale::SystemDpi());
        const int width = GetSystemMetrics(SM_CXSCREEN);
        tag_ = width == kDefaultScreenWidth ? std::to_wstring(scale_.Dpi())
                                            : FormatString(L"%dx%d", width, GetSystemMetrics(SM_CYSCREEN));
    }

    HWND StartInteractive()
    {
        return screentest::StartInteractive(InDir(product::kUninstallerName), process_);
    }

    POINT Pixels(POINT units) const { return {scale_.ToPixels(units.x), scale_.ToPixels(units.y)}; }
    void Click(HWND window, POINT units) const
    {
        const POINT at = Pixels(units);
        screentest::ClickAt(window, at.x, at.y);
    }
    HWND WaitForScreen(SIZE units) const
    {
        return screentest::WaitForScreen(process_, scale_.ToPixels(units.cx), scale_.ToPixels(units.cy));
    }
    bool Shot(const std::wstring& screen) const { return screentest::Shot(screen + L"-" + tag_); }

    void ExpectClientSize(HWND window, SIZE units) const
    {
        RECT client = {};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, scale_.ToPixels(units.cx));
        EXPECT_EQ(client.bottom, scale_.ToPixels(units.cy));
    }

    static void ExpectInsideWorkArea(HWND window, const char* what)
    {
        RECT work = {};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const RECT rect = WindowRectOf(window);
        EXPECT_GE(rect.left, work.left) << what;
        EXPECT_GE(rect.top, work.top) << what;
        EXPECT_LE(rect.right, work.right) << what;
        EXPECT_LE(rect.bottom, work.bottom) << what;
    }

    bool WaitForLogLine(const std::wstring& line) const
    {
        const auto logged = [&] { return wintest::ReadLogText().find(line + L"\r\n") != std::wstring::npos; };
        screentest::WaitUntil([&] { return logged() || screentest::WaitForExit(process_, 0); }, kUninstallTimeoutMs);
        return logged();
    }

    // A second start shows the already-running box at the display scale; it is kept and answered.
    void ShotSecondInstanceBox()
    {
        UniqueHandle second = enginetest::StartProgram(InDir(product::kUninstallerName), L"");
        ASSERT_TRUE(second);
        const DWORD id = GetProcessId(second.Get());
        HWND box = nullptr;
        ASSERT_TRUE(screentest::WaitUntil([&] {
            for (const screentest::SeenWindow& seen : screentest::VisibleWindowsOf(id)) {
                if (seen.className == L"#32770") {
                    box = seen.window;
                }
            }
            return box != nullptr;
        }));
        Sleep(400);
        ExpectClientSize(box, kMessageBox);
        EXPECT_TRUE(Shot(L"message-box"));
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(WaitForSingleObject(second.Get(), 30000), WAIT_OBJECT_0);
    }

    CDpiScale scale_;
    std::wstring tag_;
    DWORD process_ = 0;
};

TEST_F(DpiScreensTest, AWholeUninstallIsClickedThroughAtTheDisplayScale)
{
    // A product file held open without delete sharing waits for the next start of Windows: the completion
    // page then shows both of its notes, that one and the one on the user's files kept.
    UniqueHandle held(CreateFileW(InDir(L"wallpaper\\demo.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    ExpectClientSize(main, kRetention);
    ExpectInsideWorkArea(main, "retention");
    EXPECT_TRUE(Shot(L"retention"));
    ShotSecondInstanceBox();

    Click(main, kContinue);
    HWND survey = WaitForScreen(kSurvey);
    ASSERT_NE(survey, nullptr) << "the retention window's continue button was missed";
    ExpectInsideWorkArea(survey, "survey");
    Click(survey, kFirstReason);
    Click(survey, kSuggestionBox);
    screentest::TypeText(L"清晰");
    EXPECT_TRUE(Shot(L"survey"));

    Click(survey, kSurveyUninstall);
    HWND progress = WaitForScreen(kProgress);
    ASSERT_NE(progress, nullptr) << "the survey's uninstall button was missed";
    EXPECT_TRUE(Shot(L"progress"));
    ASSERT_TRUE(WaitForLogLine(L"uninstall end callback"));
    Sleep(500);
    EXPECT_TRUE(Shot(L"completion"));
    Click(progress, kGoodbye);
    ASSERT_TRUE(screentest::WaitForExit(process_)) << "the completion page's goodbye button was missed";

    EXPECT_FALSE(FileExists(InDir(product::kDefaultMainExe)));
    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kReasonPath, 1, 5000);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(FormValue(posts[0], "reason"), "11");
    EXPECT_EQ(FormValue(posts[0], "suggest"), "【凯洛】清晰");
}

TEST_F(DpiScreensTest, TheContactFormStaysInsideTheWorkAreaDragsItsTipAlongAndTakesDetails)
{
    HWND main = StartInteractive();
    ASSERT_NE(main, nullptr);
    ExpectInsideWorkArea(main, "retention");
    Click(main, kVipOption);
    Click(main, kSolve);
    HWND tip = WaitForScreen(kVipTip);
    ASSERT_NE(tip, nullptr);
    HWND form = WaitForScreen(kContactForm);
    ASSERT_NE(form, nullptr);
    ExpectInsideWorkArea(tip, "tip");
    ExpectInsideWorkArea(form, "contact form");
    EXPECT_TRUE(Shot(L"contact"));

    // Dragged by its header, the form moves and its tip stays under it.
    const RECT before = WindowRectOf(form);
    const POINT grip = Pixels(kFormHeader);
    const int dx = before.left > 60 ? -40 : 40;
    const int dy = 10;
    uitest::MouseTo(before.left + grip.x, before.top + grip.y);
    uitest::MouseButton(MOUSEEVENTF_LEFTDOWN);
    uitest::MouseTo(before.left + grip.x + dx / 2, before.top + grip.y + dy / 2);
    uitest::MouseTo(before.left + grip.x + dx, before.top + grip.y + dy);
    uitest::MouseButton(MOUSEEVENTF_LEFTUP);
    Sleep(300);
    const RECT after = WindowRectOf(form);
    EXPECT_EQ(after.left - before.left, dx);
    EXPECT_EQ(after.top - before.top, dy);
    const RECT tipAfter = WindowRectOf(tip);
    EXPECT_EQ(tipAfter.left + 1, after.left);
    EXPECT_EQ(tipAfter.top + 1, after.top);

    Click(form, kFormPhoneBox);
    screentest::TypeText(L"13912345678");
    Click(form, kFormSubmit);
    const std::vector<testservice::Request> posts = testservice::WaitForRequests(kContactPath, 1);
    ASSERT_EQ(posts.size(), 1u) << "the form's submit button was missed";
    EXPECT_EQ(FormValue(posts[0], "phone"), "13912345678");
    HWND success = WaitForScreen(kSuccess);
    ASSERT_EQ(success, tip);
    ExpectInsideWorkArea(success, "success page");
    EXPECT_TRUE(Shot(L"contact-success"));
    Click(tip, kSuccessOk);
    ASSERT_TRUE(screentest::WaitForExit(process_)) << "the success page's button was missed";
    EXPECT_TRUE(FileExists(InDir(product::kDefaultMainExe)));
}

}  // namespace
