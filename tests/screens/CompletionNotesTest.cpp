// The completion page of the real Uninstall.exe tells what stayed, and only then: a line when the user's own
// files stayed in the installation directory (with a link that opens it in the file manager), a line when files
// wait for the next start of Windows (a product file held open without delete sharing during the uninstall makes
// one), none when everything went. The log's summary line counts the same. Screenshots:
// completion-notes-<case>.png.
#include "engine/EngineTestSupport.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "demo/DemoInstaller.h"
#include "net/TestService.h"
#include "screens/ScreenDriver.h"
#include "screens/ScreenReader.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

using screentest::ShowsElement;

constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Kelvo Papyr";
// The file manager's window on the installation directory: its class and title.
constexpr wchar_t kFileManagerClass[] = L"ExplorerWClass";
constexpr wchar_t kFolderName[] = L"Kelvo Papyr";
constexpr int kSurveyWidth = 542, kSurveyHeight = 384;
constexpr int kProgressWidth = 542, kProgressHeight = 302;
constexpr POINT kContinue = {368, 384 - 33};
constexpr POINT kSurveyUninstall = {467, 353};
constexpr POINT kGoodbye = {271, 241};
constexpr DWORD kUninstallTimeoutMs = 180000;

constexpr wchar_t kKeptNote[] = L"安装目录中您自己的文件已保留，";
constexpr wchar_t kOpenFolder[] = L"打开文件夹";
constexpr wchar_t kRestartNote[] = L"部分文件将在下次启动 Windows 时删除。";
constexpr wchar_t kFarewell[] = L"卸载完成，期待与您再次相见！";

// The counts of the log's summary line; all -1 when there is none.
struct SummaryCounts {
    int removed = -1;
    int kept = -1;
    int forRestart = -1;
    int failures = -1;
};

SummaryCounts LoggedSummary()
{
    SummaryCounts counts;
    const std::wstring log = wintest::ReadLogText();
    const size_t at = log.rfind(L"uninstall summary: ");
    if (at != std::wstring::npos) {
        swscanf(log.c_str() + at,
                L"uninstall summary: files removed %d, kept as the user's %d, left for the restart %d, failures %d",
                &counts.removed, &counts.kept, &counts.forRestart, &counts.failures);
    }
    return counts;
}

struct NotesCase {
    const char* name;
    bool userFiles;   // the user's files (and what else is not the product's) stay in the installation directory
    bool heldFile;    // a product file is held open during the uninstall
    bool keptNote;
    bool restartNote;
};

class CompletionNotesTest : public enginetest::DemoInstallation, public testing::WithParamInterface<NotesCase> {
protected:
    CompletionNotesTest() : DemoInstallation(kInstallDir) {}

    void SetUp() override
    {
        testservice::Reset();
        DemoInstallation::SetUp();
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, L"completion-notes"));
    }

    static std::wstring InDir(const std::wstring& relative) { return PathJoin(kInstallDir, relative); }

    // Takes away what the installation holds besides the product: the user's files. (The folder of the
    // program the product only knows of, which its root list does not name, goes with the program the
    // installer's file list names.)
    static void RemoveWhatIsNotTheProducts()
    {
        for (const wchar_t* file : DemoInstaller::UserFiles()) {
            DeleteFileW(InDir(file).c_str());
        }
        RemoveDirectoryW(InDir(L"my wallpapers").c_str());
    }

    // Through the retention window and the survey with clicks; the progress window at its completion page.
    HWND UninstallToTheCompletionPage()
    {
        HWND main = screentest::StartInteractive(InDir(product::kUninstallerName), process_);
        EXPECT_NE(main, nullptr);
        if (main == nullptr) {
            return nullptr;
        }
        screentest::ClickAt(main, kContinue.x, kContinue.y);
        HWND survey = screentest::WaitForScreen(process_, kSurveyWidth, kSurveyHeight);
        EXPECT_NE(survey, nullptr);
        screentest::ClickAt(survey, kSurveyUninstall.x, kSurveyUninstall.y);
        HWND progress = screentest::WaitForScreen(process_, kProgressWidth, kProgressHeight);
        EXPECT_NE(progress, nullptr);
        EXPECT_TRUE(screentest::WaitUntil(
            [] { return wintest::ReadLogText().find(L"uninstall end callback") != std::wstring::npos; },
            kUninstallTimeoutMs));
        Sleep(400);
        return progress;
    }

    DWORD process_ = 0;
};

TEST_P(CompletionNotesTest, ThePageAddsALineForWhatStayedAndOnlyThen)
{
    const NotesCase& c = GetParam();
    if (!c.userFiles) {
        RemoveWhatIsNotTheProducts();
    }
    UniqueHandle held;
    if (c.heldFile) {
        held.Reset(CreateFileW(InDir(L"wallpaper\\demo.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
    }
    HWND progress = UninstallToTheCompletionPage();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(screentest::Shot(L"completion-notes-" + FromUtf8(c.name)));
    EXPECT_TRUE(ShowsElement(progress, kFarewell));
    EXPECT_EQ(ShowsElement(progress, kKeptNote), c.keptNote);
    EXPECT_EQ(ShowsElement(progress, kOpenFolder), c.keptNote);
    EXPECT_EQ(ShowsElement(progress, kRestartNote), c.restartNote);

    const SummaryCounts counts = LoggedSummary();
    EXPECT_GT(counts.removed, 100);
    // The entries at the top of the installation directory that are not the product's: the folder
    // "my wallpapers" and "notes.txt".
    EXPECT_EQ(counts.kept, c.userFiles ? 2 : 0);
    EXPECT_EQ(counts.forRestart > 0, c.restartNote) << counts.forRestart;
    EXPECT_EQ(counts.failures, 0);

    if (c.keptNote) {
        // The link opens the installation directory in a window of the file manager, not of the uninstaller.
        ASSERT_TRUE(screentest::DoDefaultAction(progress, kOpenFolder));
        HWND folder = nullptr;
        EXPECT_TRUE(
            screentest::WaitUntil([&] { return (folder = FindWindowW(kFileManagerClass, kFolderName)) != nullptr; }));
        EXPECT_NE(screentest::ProcessOf(folder), process_);
        PostMessageW(folder, WM_CLOSE, 0, 0);
    }
    screentest::ClickAt(progress, kGoodbye.x, kGoodbye.y);
    ASSERT_TRUE(screentest::WaitForExit(process_));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CompletionNotesTest,
                         testing::Values(NotesCase{"userFilesKept", true, false, true, false},
                                         NotesCase{"everythingGone", false, false, false, false},
                                         NotesCase{"restartPending", false, true, false, true}),
                         [](const testing::TestParamInfo<NotesCase>& info) { return info.param.name; });

}  // namespace
