// The whole program on a freshly installed demo product, as an attacker or a new user meets it: files
// signed under the maker's name by someone else (another key, a CA the file does not carry, a CA nobody
// trusts), links in the installer's file list, product folders swapped for links while the uninstall
// deletes them, the user's own ".tmp" files and folders, a questionnaire address that is no web address.
// The uninstaller is started from its uninstall entry, as Windows starts it; each check looks at what
// is left on the machine, what reached the test service, and the log where nothing else shows it.
#include "acceptance/ProductTraces.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "engine/EngineTestSupport.h"
#include "net/TestService.h"
#include "screens/ScreenDriver.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using acceptance::InDir;
using acceptance::InstallDir;
using screentest::WaitUntil;

constexpr wchar_t kAuthorisedPid[] = L"vezorire";
constexpr DWORD kRunTimeoutMs = 120000;
constexpr char kConfigPath[] = "/live/intf/GetConfig";
constexpr char kOptionsPath[] = "/live/intf/getUninstallOptions";

// Client sizes of the screens and the centres of the buttons a user clicks, in client coordinates.
constexpr int kRetentionHeight = 384;
constexpr int kSurveyWidth = 542, kSurveyHeight = 384;
constexpr int kProgressWidth = 542, kProgressHeight = 302;
constexpr POINT kContinue = {368, kRetentionHeight - 33};
constexpr POINT kSurveyUninstall = {467, 353};
constexpr POINT kGoodbye = {271, 241};

void Click(HWND window, POINT at) { screentest::ClickAt(window, at.x, at.y); }

bool LogHas(const std::wstring& line) { return wintest::ReadLogText().find(line + L"\r\n") != std::wstring::npos; }

// The text as the log keeps it: in code page 936, where a character the code page lacks is a "?".
std::wstring AsLogged(const std::wstring& text)
{
    const int bytes = WideCharToMultiByte(936, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(bytes, '\0');
    WideCharToMultiByte(936, 0, text.c_str(), -1, &narrow[0], bytes, nullptr, nullptr);
    const int chars = MultiByteToWideChar(936, 0, narrow.c_str(), -1, nullptr, 0);
    std::wstring wide(chars, L'\0');
    MultiByteToWideChar(936, 0, narrow.c_str(), -1, &wide[0], chars);
    return wide.substr(0, wide.find(L'\0'));
}

bool WaitForUninstallersToEnd()
{
    return WaitUntil([] { return enginetest::UninstallerProcesses().empty(); }, kRunTimeoutMs);
}

bool JournalHas(const std::wstring& part)
{
    for (const std::wstring& line : enginetest::ReadJournal()) {
        if (line.find(part) != std::wstring::npos) {
            return true;
        }
    }
    return false;
}

// Files below the temporary folder whose name is one of names, at any depth.
std::vector<std::wstring> TempFilesNamed(const std::vector<std::wstring>& names)
{
    std::vector<std::wstring> found;
    for (const std::wstring& file : wintest::ListFilesBelow(GetTempDirectory())) {
        for (const std::wstring& name : names) {
            if (PathFileName(file) == name) {
                found.push_back(file);
            }
        }
    }
    return found;
}

class Safety : public enginetest::DemoInstallation {
protected:
    Safety() : DemoInstallation(InstallDir()) {}

    void SetUp() override
    {
        testservice::Reset();
        DemoInstallation::SetUp();
        command_ = acceptance::UninstallCommand();
        ASSERT_FALSE(command_.empty());
    }

    static void UsePid(const wchar_t* pid)
    {
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, pid));
    }

    static void ListInFileList(const std::wstring& name)
    {
        ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, PathJoin(product::kAppPathsKey, product::kFileListSubKey),
                                   name, L""));
    }

    // A silent uninstall started by this signed program from an authorised channel, run to its end.
    void RunSilently()
    {
        UsePid(kAuthorisedPid);
        ASSERT_EQ(wintest::RunAndWait(command_ + L" /S"), 0);
        ASSERT_TRUE(WaitForUninstallersToEnd());
    }

    std::wstring command_;
};

// Certificates that carry the maker's name and are not the maker's: "forged", a self-signed one on a key the
// build did not pin; "unchained", a leaf from a CA the file does not carry, so that its chain ends nowhere
// (Wine's verification answers success for it); "untrusted-ca", a leaf whose CA the file carries but nobody
// trusts. Each signs copies of the product's files in forged\<certificate>.
class SafetyForgery : public Safety, public testing::WithParamInterface<const char*> {
protected:
    static std::wstring Forged(const std::wstring& name)
    {
        const std::string certificate = GetParam();
        return wintest::BinFile(L"forged\\" + std::wstring(certificate.begin(), certificate.end()) + L"\\" + name);
    }
};

TEST_P(SafetyForgery, ProductFilesSignedUnderTheMakersNameByAnotherAreNeitherLoadedNorStarted)
{
    wintest::CopyOrFail(Forged(L"kelvohook.dll"), InDir(L"wallpaperhelper\\Hardwix12.dll"));
    wintest::CopyOrFail(Forged(L"NetKit.dll"), InDir(product::kHttpLibrary));

    RunSilently();

    // The hook was refused at its check and never ran; the HTTP library was refused in the work copy,
    // so no request went through it (the statistics reports, "/dot", do not use it).
    EXPECT_TRUE(LogHas(L"file[" + InDir(L"wallpaperhelper\\Hardwix12.dll") + L"] check sign fail."));
    EXPECT_FALSE(JournalHas(L"Hardwix12.dll"));
    const std::wstring log = wintest::ReadLogText();
    EXPECT_NE(log.find(std::wstring(L"\\") + product::kWorkHttpLibrary + L"] check sign fail."), std::wstring::npos);
    for (const testservice::Request& request : testservice::Journal()) {
        EXPECT_EQ(request.path, "/dot") << request.path;
    }
    // The uninstall itself went on.
    EXPECT_TRUE(LogHas(L"start create runonce bat"));
}

TEST_P(SafetyForgery, AnArchiveLibrarySignedUnderTheMakersNameByAnotherIsRefusedAndNothingIsUninstalled)
{
    wintest::CopyOrFail(Forged(L"7z.dll"), InDir(product::kArchiveLibrary));

    RunSilently();

    EXPECT_NE(wintest::ReadLogText().find(std::wstring(L"\\") + product::kWorkArchiveLibrary + L"] check sign fail."),
              std::wstring::npos);
    EXPECT_TRUE(LogHas(L"pre init check failed, ret = 3"));
    EXPECT_FALSE(LogHas(L"start uninstall thread..."));
    EXPECT_EQ(enginetest::ReadJournal(), std::vector<std::wstring>{});
    EXPECT_TRUE(FileExists(InDir(product::kDefaultMainExe)));
}

INSTANTIATE_TEST_SUITE_P(Certificates, SafetyForgery, testing::Values("forged", "unchained", "untrusted-ca"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

TEST_F(Safety, LinksInTheFileListAndTheUsersTmpFilesLoseNothingOutsideWhatTheProductOwns)
{
    // The user's folders elsewhere that links inside the installation directory point to.
    const std::wstring outside = wintest::MakeScratchDir(L"safety-outside");
    const std::vector<std::wstring> outsideFiles = {L"folder\\letter.doc", L"folder\\deep\\photo.jpg",
                                                    L"through\\target.txt", L"file.txt"};
    for (const std::wstring& file : outsideFiles) {
        wintest::WriteTextFile(PathJoin(outside, file), "the user's own");
    }
    ASSERT_TRUE(enginetest::MakeDirectoryLink(InDir(L"linked-folder"), PathJoin(outside, L"folder")));
    ASSERT_TRUE(enginetest::MakeDirectoryLink(InDir(L"through"), PathJoin(outside, L"through")));
    ASSERT_TRUE(enginetest::MakeFileLink(InDir(L"linked-file.txt"), PathJoin(outside, L"file.txt")));
    // A listed link to a folder, a listed path through a linked folder, a listed link to a file.
    for (const wchar_t* name : {L"linked-folder", L"through\\target.txt", L"linked-file.txt"}) {
        ListInFileList(name);
    }
    // The user's own ".tmp" file and ".tmp" folder in a folder the uninstall keeps, and at the top.
    const std::vector<std::wstring> userTmp = {L"my wallpapers\\draft.tmp", L"my wallpapers\\album.tmp\\sea.jpg",
                                               L"notes.tmp"};
    for (const std::wstring& file : userTmp) {
        wintest::WriteTextFile(InDir(file), "the user's own");
    }
    // A ".tmp" file the product left in a folder of its own goes.
    const std::wstring productTmp = InDir(L"cache\\web\\page.tmp");
    wintest::WriteTextFile(productTmp, "the product's");

    RunSilently();
    enginetest::SimulateRestart();

    for (const std::wstring& file : outsideFiles) {
        EXPECT_EQ(wintest::ReadFileBytes(PathJoin(outside, file)), "the user's own") << file;
    }
    for (const std::wstring& file : userTmp) {
        EXPECT_EQ(wintest::ReadFileBytes(InDir(file)), "the user's own") << file;
    }
    EXPECT_EQ(TempFilesNamed({L"sea.jpg", L"draft.tmp"}), std::vector<std::wstring>{});
    EXPECT_FALSE(PathExists(productTmp));
    EXPECT_TRUE(LogHas(L"skip registry file through\\target.txt: its path passes through a link"));
    // On Windows both listed links go as links. Wine removes a folder link through no Windows call and
    // shows a file link as a plain file, which is recognised by where it leads and kept.
    EXPECT_TRUE(LogHas(L"registry file linked-folder is a link: removed") ||
                LogHas(L"registry file linked-folder is a link: kept"));
    EXPECT_TRUE(!PathExists(InDir(L"linked-file.txt")) ||
                LogHas(L"skip registry file linked-file.txt: it leads to another file"));
}

// A user who can write into the installation directory races a real uninstall of a few thousand files,
// with links to the user's own folder, which holds files named like the product's. Once the removal of
// the installation directory begins, half of the product's folders are swapped for links at once, before
// the removal reaches them; the other half is tried again and again while their files are being deleted.
// A folder swapped before its turn is a link and not entered; one being worked in cannot be swapped.
TEST_F(Safety, ProductFoldersSwappedForLinksDuringARealUninstallLoseNothingOfTheUsersFolder)
{
    constexpr int kFolders = 12;
    constexpr int kFilesEach = 250;
    constexpr int kWatchedFiles = 5;
    wchar_t documents[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(
        SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, documents)));
    const std::wstring victim = PathJoin(documents, L"letters");
    std::vector<std::wstring> names;
    for (int f = 0; f < kFilesEach; ++f) {
        names.push_back(L"page" + std::to_wstring(f) + L".dat");
        wintest::WriteTextFile(PathJoin(victim, names.back()), "the user's letter");
    }
    std::vector<std::wstring> folders;
    for (int d = 0; d < kFolders; ++d) {
        folders.push_back(InDir(L"data\\set" + std::to_wstring(d)));
        for (const std::wstring& name : names) {
            wintest::WriteTextFile(PathJoin(folders.back(), name), "the product's");
        }
    }
    const auto swap = [&](const std::wstring& folder) {
        return MoveFileW(folder.c_str(), (folder + L"-aside").c_str()) && wintest::MakeDirectoryLink(folder, victim);
    };
    // A folder whose deletion has begun: some of its first files are gone.
    const auto beingDeleted = [&](const std::wstring& folder) {
        for (int f = 0; f < kWatchedFiles; ++f) {
            if (!FileExists(PathJoin(folder, names[f]))) {
                return DirectoryExists(folder);
            }
        }
        return false;
    };
    std::atomic<bool> stop{false};
    int swappedBefore = 0;
    int refusedWhileHeld = 0;
    int swappedWhileHeld = 0;
    std::thread racer([&] {
        while (!stop && wintest::ReadLogText().find(L"start delete all files in ") == std::wstring::npos) {
            Sleep(5);
        }
        for (int d = 0; d < kFolders; d += 2) {
            swappedBefore += swap(folders[d]) ? 1 : 0;
        }
        std::vector<bool> done(kFolders, false);
        while (!stop) {
            for (int d = 1; d < kFolders; d += 2) {
                if (done[d] || !beingDeleted(folders[d])) {
                    done[d] = done[d] || !DirectoryExists(folders[d]);
                    continue;
                }
                if (swap(folders[d])) {
                    ++swappedWhileHeld;
                    done[d] = true;
                } else {
                    ++refusedWhileHeld;
                }
            }
        }
    });

    RunSilently();
    stop = true;
    racer.join();

    RecordProperty("swappedBefore", swappedBefore);
    RecordProperty("refusedWhileHeld", refusedWhileHeld);
    EXPECT_EQ(swappedWhileHeld, 0) << "a folder being worked in was swapped";
    for (const std::wstring& name : names) {
        EXPECT_EQ(wintest::ReadFileBytes(PathJoin(victim, name)), "the user's letter") << name;
    }
    EXPECT_TRUE(LogHas(L"start create runonce bat"));
}

// The completion page invites to a questionnaire only at a web address; a share or another scheme from
// the service gets the plain farewell, and nothing is opened.
struct QuestionnaireCase {
    const char* name;
    const char* address;
};

class SafetyQuestionnaire : public Safety, public testing::WithParamInterface<QuestionnaireCase> {};

TEST_P(SafetyQuestionnaire, AnAddressThatIsNoWebAddressIsNeverOpened)
{
    const std::wstring probeJournal = PathJoin(wintest::MakeScratchDir(L"safety-probe"), L"journal.txt");
    SetEnvironmentVariableW(L"PROBE_JOURNAL", probeJournal.c_str());
    wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), L"C:\\safety-probe.exe");
    const std::string address = GetParam().address;
    // The remote options answer with a megabyte: the request fails and the screens go on without them.
    testservice::SetReplies(std::string("{\"") + kConfigPath + "\": " +
                            testservice::Reply(200, "{\"errno\":0,\"data\":{\"uninstall_questionnaire\":"
                                                    "{\"status\":\"1\",\"url\":" +
                                                        testservice::JsonQuote(address) + "}}}") +
                            ", \"" + kOptionsPath + "\": " +
                            testservice::Reply(200, "{\"errno\":0,\"data\":\"" + std::string(1024 * 1024, '1') + "\"}") +
                            "}");
    UsePid(L"Ridizir-safety");

    ASSERT_EQ(wintest::RunAndWait(command_), 0);
    HWND main = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        main = screentest::FindMainWindow();
        return main != nullptr && IsWindowVisible(main);
    }));
    const DWORD process = screentest::ProcessOf(main);
    Sleep(300);
    Click(main, kContinue);
    HWND survey = screentest::WaitForScreen(process, kSurveyWidth, kSurveyHeight);
    ASSERT_NE(survey, nullptr);
    Sleep(300);
    Click(survey, kSurveyUninstall);
    HWND progress = screentest::WaitForScreen(process, kProgressWidth, kProgressHeight);
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(WaitUntil([] { return LogHas(L"uninstall end callback"); }, kRunTimeoutMs));
    Sleep(300);
    const std::string name = GetParam().name;
    EXPECT_TRUE(screentest::Shot(L"safety-farewell-" + std::wstring(name.begin(), name.end())));
    Click(progress, kGoodbye);
    ASSERT_TRUE(screentest::WaitForExit(process));
    ASSERT_TRUE(WaitForUninstallersToEnd());

    EXPECT_TRUE(LogHas(L"questionnaire address refused: " + AsLogged(FromUtf8(address))));
    EXPECT_TRUE(testservice::WaitForRequests("/dot", 0, 0, "question_show").empty());
    EXPECT_FALSE(PathExists(probeJournal)) << "the address was opened";
    EXPECT_EQ(testservice::WaitForRequests(kOptionsPath, 1, 0).size(), 1u);
    DeleteFileW(L"C:\\safety-probe.exe");
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SafetyQuestionnaire,
    testing::Values(QuestionnaireCase{"share", "\\\\localhost\\c$\\safety-probe.exe"},
                    QuestionnaireCase{"file", "file:///C:/safety-probe.exe"},
                    // A right-to-left override before "gpj.exe" shows "exe.jpg".
                    QuestionnaireCase{"bidi", "http://survey.example.com/\xE2\x80\xAEgpj.exe"},
                    // A full-width "@" that a browser reads as the plain one.
                    QuestionnaireCase{"fullwidth", "http://localhost:18080\xEF\xBC\xA0" "evil.example/"},
                    // A C1 control (next line), a line separator, a zero-width space.
                    QuestionnaireCase{"nextline", "http://survey.example.com/q\xC2\x85" "x"},
                    QuestionnaireCase{"lineseparator", "http://survey.example.com/\xE2\x80\xA8" "q"},
                    QuestionnaireCase{"zerowidth", "http://survey\xE2\x80\x8B" ".example.com/"},
                    QuestionnaireCase{"port", "http://localhost:65536/q"}),
    [](const testing::TestParamInfo<QuestionnaireCase>& info) { return std::string(info.param.name); });

}  // namespace
