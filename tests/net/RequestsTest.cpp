// The remote options, the questionnaire configuration and the two form posts, through the process's HTTP
// library against the local test service.
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "net/ContactFeedbackPost.h"
#include "net/HttpModule.h"
#include "net/Statistic.h"
#include "net/TestService.h"
#include "net/UninstallConfig.h"
#include "net/UninstallFeedbackConfig.h"
#include "net/UninstallReasonPost.h"
#include "net/UpLoadMgr.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using testservice::Reply;

// The paths the service answers for each request kind, matching the URLs the request classes
// build.
constexpr char kOptionsPath[] = "/live/intf/getUninstallOptions";
constexpr char kConfigPath[] = "/live/intf/GetConfig";
constexpr char kReasonPath[] = "/live/uninstall/addUninstallReason";
constexpr char kContactPath[] = "/live/uninstall/addFeedback";

// Writes the product id under the user's product key, creating the key when it is missing; the
// size counts the terminating null, as REG_SZ expects.
void SetPid(const std::wstring& pid)
{
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, product::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                              nullptr),
              ERROR_SUCCESS);
    UniqueHKey key(created);
    RegSetValueExW(key.Get(), product::kPidValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(pid.c_str()),
                   static_cast<DWORD>((pid.size() + 1) * sizeof(wchar_t)));
}

// Form values come back from the service as UTF-8, so expected wide texts are converted the same
// way.
std::string Utf8(const std::wstring& text) { return ToUtf8(text); }

// An installation whose main executable has the version 7.6.5.4, and the process's HTTP library loaded.
class RequestsTest : public testing::Test {
protected:
    void SetUp() override
    {
        testservice::Reset();
        // Nothing can be sent without a factory from the process's loaded library, so SetUp stops
        // here if there is none.
        LoadHttpModule();
        ASSERT_NE(GetHttpModule()->Factory(), nullptr);
        installDir_ = wintest::MakeScratchDir(L"net-install");
        wintest::CopyOrFail(wintest::BinFile(L"version_sample.dll"), PathJoin(installDir_, L"dovirad.exe"));
        mainProgram_ = PathJoin(installDir_, L"dovirad.exe");
        SetPid(L"  Chan-Ridizir7 \t");
    }
    void TearDown() override
    {
        // Only the pid value is removed; the product key itself stays.
        RegDeleteValueOf(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue);
    }

    static void SetReply(const char* path, const std::string& reply)
    {
        // Wraps one path's reply in the JSON object that SetReplies takes.
        testservice::SetReplies(std::string("{\"") + path + "\":" + reply + "}");
    }

    std::wstring installDir_;
    std::wstring mainProgram_;
};

// The remote options with an event set once their request has ended, answered or not: a test reads the
// list after the answer without the program ever waiting for it.
class ObservedOptions : public UninstallFeedbackConfig {
public:
    // A manual-reset event that starts unset; once it is set, every later wait returns at once.
    ObservedOptions() : ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    bool WaitForRequestEnd(DWORD timeoutMs) { return WaitForSingleObject(ended_.Get(), timeoutMs) == WAIT_OBJECT_0; }
    void OnTaskEvent(IHttpTask* task, const HttpTaskEvent* event) override
    {
        // The base class handles the event first, so by the time ended_ is set the answer is
        // already stored.
        UninstallFeedbackConfig::OnTaskEvent(task, event);
        if (IsFinalEvent(event)) {
            SetEvent(ended_.Get());
        }
    }

private:
    UniqueHandle ended_;
};

// These are the defaults handed to StartOptionsFetch, and GetFeedback returns them whenever no
// usable answer came.
const std::vector<int> kDefaultOptions = {1, 2, 3, 4};
constexpr DWORD kRequestEndMs = 5000;
// What GetFeedback may take: a copy under a lock and a log line, never a wait for the network.
constexpr ULONGLONG kReadAtOnceMs = 300;

// received is GetFeedback's expected result: 1 when the answer was taken, 0 when the defaults are
// returned.
struct OptionsCase {
    const char* name;
    int status;
    const char* body;
    std::vector<int> options;
    int received;
};

TEST_F(RequestsTest, TheOptionsAnswerDecidesTheListAndTheReceivedFlag)
{
    // Only errno as the number 0 with data as a non-empty comma-separated string is taken, and
    // member names match in any case. Each piece becomes the number of its leading digits, or 0
    // without any, so "x,7y" gives {0, 7} and "1,,3" gives {1, 0, 3}. Anything else leaves the
    // defaults.
    const std::vector<OptionsCase> cases = {
        {"two offers", 200, R"({"errno":0,"data":"2,4"})", {2, 4}, 1},
        {"an empty piece", 200, R"({"errno":0,"data":"1,,3"})", {1, 0, 3}, 1},
        {"pieces without digits", 200, R"({"errno":0,"data":"x,7y"})", {0, 7}, 1},
        {"capital member names", 200, R"({"ERRNO":0,"DATA":"3"})", {3}, 1},
        {"empty data", 200, R"({"errno":0,"data":""})", kDefaultOptions, 0},
        {"numeric data", 200, R"({"errno":0,"data":24})", kDefaultOptions, 0},
        {"errno as text", 200, R"({"errno":"0","data":"2"})", kDefaultOptions, 0},
        {"no errno", 200, R"({"data":"2"})", kDefaultOptions, 0},
        {"refusal", 200, R"({"errno":5,"data":"2"})", kDefaultOptions, 0},
        {"empty object", 200, "{}", kDefaultOptions, 0},
        {"not JSON", 200, R"({"errno":0,"data":"2")", kDefaultOptions, 0},
        {"server error", 500, R"({"errno":0,"data":"2"})", kDefaultOptions, 0},
    };
    for (const OptionsCase& c : cases) {
        SetReply(kOptionsPath, Reply(c.status, c.body));
        ObservedOptions config;
        config.StartOptionsFetch(kDefaultOptions, ReadInstallation(installDir_));
        ASSERT_TRUE(config.WaitForRequestEnd(kRequestEndMs)) << c.name;
        // The list starts as {99}, which proves GetFeedback replaces its contents rather than
        // appending to them.
        std::vector<int> options = {99};
        EXPECT_EQ(config.GetFeedback(options), c.received) << c.name;
        EXPECT_EQ(options, c.options) << c.name;
        // Each case tears down its own fetch before the next case starts one.
        config.TeardownOptions();
    }
}

TEST_F(RequestsTest, TheOptionsRequestCarriesTheVersionsAndTheTrimmedProductId)
{
    UninstallFeedbackConfig config;
    config.StartOptionsFetch(kDefaultOptions, ReadInstallation(installDir_));
    const std::vector<testservice::Request> seen = testservice::WaitForRequests(kOptionsPath, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // The product id arrives without its padding, and modver is sent even though it is empty.
    EXPECT_EQ(seen[0].query, "appver=7.6.5.4&modver=&pid=Chan-Ridizir7");
    config.TeardownOptions();
}

// The retention window reads the options while the service has not answered yet: it gets the defaults at
// once, and the answer that comes later is kept for whoever reads the list after it.
TEST_F(RequestsTest, GetFeedbackNeverWaitsForTheAnswerWhichIsKeptForLaterReaders)
{
    SetReply(kOptionsPath, Reply(200, R"({"errno":0,"data":"2"})", 1000));
    ObservedOptions config;
    config.StartOptionsFetch(kDefaultOptions, ReadInstallation(installDir_));
    // The request has reached the service but its answer is held back 1000 ms, so the read below
    // happens while it is pending.
    ASSERT_EQ(testservice::WaitForRequests(kOptionsPath, 1).size(), 1u);
    std::vector<int> options;
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(config.GetFeedback(options), 0);
    EXPECT_LT(GetTickCount64() - start, kReadAtOnceMs);
    EXPECT_EQ(options, kDefaultOptions);

    ASSERT_TRUE(config.WaitForRequestEnd(kRequestEndMs));
    // The same object now returns the stored answer, and no new request is made.
    EXPECT_EQ(config.GetFeedback(options), 1);
    EXPECT_EQ(options, (std::vector<int>{2}));
    config.TeardownOptions();
}

// The teardown at the program's end drops the pending request: an answer that still comes is not taken.
TEST_F(RequestsTest, TheTeardownDropsAPendingOptionsRequest)
{
    constexpr int kAnswerDelayMs = 500;
    SetReply(kOptionsPath, Reply(200, R"({"errno":0,"data":"2"})", kAnswerDelayMs));
    UninstallFeedbackConfig config;
    config.StartOptionsFetch(kDefaultOptions, ReadInstallation(installDir_));
    ASSERT_EQ(testservice::WaitForRequests(kOptionsPath, 1).size(), 1u);
    // Teardown comes while the answer is still delayed; sleeping past the delay gives a late
    // answer every chance to be stored.
    config.TeardownOptions();
    Sleep(kAnswerDelayMs + 1000);
    std::vector<int> options;
    EXPECT_EQ(config.GetFeedback(options), 0);
    EXPECT_EQ(options, kDefaultOptions);
}

TEST_F(RequestsTest, AnUnsignedOrMissingLibraryGivesNoFactory)
{
    // One holder is loaded twice: an unsigned library and a path with no file both leave it
    // without a factory.
    CHttpModule emptyHolder;
    emptyHolder.Load(wintest::BinFile(L"unsigned\\NetKit.dll"));
    EXPECT_EQ(emptyHolder.Factory(), nullptr);
    emptyHolder.Load(wintest::BinFile(L"missing\\NetKit.dll"));
    EXPECT_EQ(emptyHolder.Factory(), nullptr);
}

TEST_F(RequestsTest, WithoutARequestGetFeedbackAnswersAtOnce)
{
    UninstallFeedbackConfig config;
    std::vector<int> options = {99};
    const ULONGLONG start = GetTickCount64();
    // Before any fetch there are no defaults, so the list is emptied rather than left at {99}.
    EXPECT_EQ(config.GetFeedback(options), 0);
    EXPECT_LT(GetTickCount64() - start, 100u);
    EXPECT_TRUE(options.empty());
}

struct ConfigCase {
    const char* name;
    const char* body;
    const wchar_t* url;
};

TEST_F(RequestsTest, TheQuestionnaireIsEnabledOnlyByATextStatusWithAUrl)
{
    // Only a status given as the text "1", with errno 0 and a url, sets the URL, and its non-ASCII
    // text is kept; a numeric status, "0", a missing section or a refusal all leave the URL empty.
    const std::vector<ConfigCase> cases = {
        {"numeric status", R"({"errno":0,"data":{"uninstall_questionnaire":{"status":1,"url":"http://q/1"}}})", L""},
        {"status 0", R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"0","url":"http://q/2"}}})", L""},
        {"no questionnaire", R"({"errno":0,"data":{}})", L""},
        {"refusal", R"({"errno":1,"data":{"uninstall_questionnaire":{"status":"1","url":"http://q/3"}}})", L""},
        {"enabled", R"({"errno":0,"data":{"uninstall_questionnaire":{"status":"1","url":"http://q/问卷"}}})",
         L"http://q/问卷"},
    };
    for (const ConfigCase& c : cases) {
        // Resetting for each case leaves the service's log with only this case's request, as the
        // single request seen after the loop shows.
        testservice::Reset();
        SetReply(kConfigPath, Reply(200, c.body));
        CUninstallConfig config;
        config.RequestConfig(ReadInstallation(installDir_));
        ASSERT_EQ(testservice::WaitForRequests(kConfigPath, 1).size(), 1u) << c.name;
        // The answer is handled on the library's thread right after the service sent it.
        const ULONGLONG deadline = GetTickCount64() + 500;
        // When the expected URL is empty the loop ends at once, so the extra 100 ms gives the
        // answer time to be handled before the check.
        while (config.GetQuestionnaireUrl() != c.url && GetTickCount64() < deadline) {
            Sleep(20);
        }
        Sleep(100);
        EXPECT_EQ(config.GetQuestionnaireUrl(), c.url) << c.name;
    }
    // After the resets only the last case's request remains, and it carries the same query as the
    // options request.
    const std::vector<testservice::Request> seen = testservice::WaitForRequests(kConfigPath, 1, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query, "appver=7.6.5.4&modver=&pid=Chan-Ridizir7");
}

TEST_F(RequestsTest, OnlyTheRidizirFamilyGetsTheQuestionnaireConfiguration)
{
    // The match ignores case and surrounding space and finds the name inside a longer id; an id
    // with a digit in place of a letter, or an empty id, does not match.
    EXPECT_TRUE(CUninstallConfig::IsQuestionnaireProduct(L"ridizir"));
    EXPECT_TRUE(CUninstallConfig::IsQuestionnaireProduct(L"  xRiDiZiR_01 "));
    EXPECT_FALSE(CUninstallConfig::IsQuestionnaireProduct(L"ridiz1r"));
    EXPECT_FALSE(CUninstallConfig::IsQuestionnaireProduct(L""));
}

struct ReasonCase {
    const char* name;
    CUninstallReasonPost::TickedBoxes ticked;
    std::wstring suggestion;
    std::string reason;
    std::wstring suggest;
};

TEST_F(RequestsTest, TheReasonPostCarriesItsFiveFieldsInOrder)
{
    // The expected mid field is the machine id that CStatistic reports.
    wchar_t machineId[260] = {};
    CStatistic::Instance()->GetMachineId(machineId, 260);
    // Ticked boxes map in order to the codes 11 to 16, joined by '|'. The suggestion loses its
    // trailing spaces and line break but keeps its leading spaces, and always gets a fixed prefix,
    // even when it is empty.
    const std::vector<ReasonCase> cases = {
        {"nothing", {}, L"", "", L"【凯洛】"},
        {"two boxes", {false, true, false, false, true, false}, L"  慢 & slow  \r\n", "12|15", L"【凯洛】  慢 & slow"},
        {"every box", {true, true, true, true, true, true}, L"x", "11|12|13|14|15|16", L"【凯洛】x"},
    };
    for (const ReasonCase& c : cases) {
        testservice::Reset();
        CUninstallReasonPost post;
        post.Send(c.ticked, c.suggestion, mainProgram_);
        const std::vector<testservice::Request> seen = testservice::WaitForRequests(kReasonPath, 1);
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].method, "POST");
        // All five fields go in the body, and the URL has no query.
        EXPECT_EQ(seen[0].query, "");
        EXPECT_EQ(seen[0].form, (testservice::Pairs{{"reason", c.reason},
                                                    {"suggest", Utf8(c.suggest)},
                                                    {"appver", "7.6.5.4"},
                                                    {"modever", ""},
                                                    {"mid", Utf8(machineId)}}))
            << c.name;
    }
}

// A window of the test thread that counts the contact form's completion messages.
class NotifyWindow {
public:
    // A message-only STATIC window needs no class registration and is never shown; messages posted
    // to it wait in the creating thread's queue until Count takes them.
    NotifyWindow() { window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }
    ~NotifyWindow() { DestroyWindow(window_); }
    HWND Get() const { return window_; }

    // Completion messages that arrive within ms.
    int Count(DWORD ms)
    {
        int count = 0;
        const ULONGLONG deadline = GetTickCount64() + ms;
        while (GetTickCount64() < deadline) {
            MSG msg;
            // Only the message number given to the post is removed from the queue, and it counts
            // only when both parameters are zero.
            while (PeekMessageW(&msg, window_, 1244, 1244, PM_REMOVE)) {
                count += msg.wParam == 0 && msg.lParam == 0 ? 1 : 0;
            }
            // Counting runs for the whole period, so a second message within it would also be
            // counted.
            Sleep(20);
        }
        return count;
    }

private:
    HWND window_;
};

// What the refusal handler received, from the library's thread.
struct Refusals {
    std::mutex lock;
    std::vector<std::wstring> texts;

    // The handler captures this, so a Refusals object must outlive the post it was given to.
    CContactFeedbackPost::RefusalHandler Handler()
    {
        return [this](const std::wstring& text) {
            std::lock_guard<std::mutex> guard(lock);
            texts.push_back(text);
        };
    }
    std::vector<std::wstring> Texts()
    {
        std::lock_guard<std::mutex> guard(lock);
        return texts;
    }
};

TEST_F(RequestsTest, TheContactPostCarriesItsFourFieldsAndAnAcceptanceNotifiesTheOwner)
{
    NotifyWindow owner;
    Refusals refusals;
    // The post gets the window and message number for an acceptance, and the handler to call for a
    // refusal.
    CContactFeedbackPost post(owner.Get(), 1244, refusals.Handler());
    post.Send(L"", L"", L"", L"me@example.com");
    const std::vector<testservice::Request> seen = testservice::WaitForRequests(kContactPath, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].form,
              (testservice::Pairs{{"phone", ""}, {"weixin", ""}, {"qq", ""}, {"email", "me@example.com"}}));
    // No reply is set, so the service's default answer counts as an acceptance: one message and no
    // refusal.
    EXPECT_EQ(owner.Count(500), 1);
    EXPECT_TRUE(refusals.Texts().empty());
}

TEST_F(RequestsTest, AContactRefusalHandsTheServerTextToTheForm)
{
    // A non-zero errno is a refusal that hands on msg, or an empty text when msg is absent; a
    // reply with msg but no errno counts as a refusal too.
    const std::vector<std::pair<const char*, std::wstring>> cases = {
        {R"({"errno":3,"msg":"号码有误"})", L"号码有误"},
        {R"({"errno":3})", L""},
        {R"({"msg":"no errno"})", L"no errno"},
    };
    for (const auto& c : cases) {
        SetReply(kContactPath, Reply(200, c.first));
        NotifyWindow owner;
        Refusals refusals;
        CContactFeedbackPost post(owner.Get(), 1244, refusals.Handler());
        post.Send(L"13800000000", L"wx", L"123", L"");
        EXPECT_EQ(owner.Count(400), 0) << c.first;
        EXPECT_EQ(refusals.Texts(), std::vector<std::wstring>{c.second}) << c.first;
    }
}

TEST_F(RequestsTest, FailedOrUnreadableContactAnswersChangeNothing)
{
    // A 500 status and an unparsable body count as neither acceptance nor refusal.
    const std::vector<std::string> replies = {Reply(500, R"({"errno":0})"), Reply(200, "not json")};
    for (const std::string& reply : replies) {
        SetReply(kContactPath, reply);
        NotifyWindow owner;
        Refusals refusals;
        CContactFeedbackPost post(owner.Get(), 1244, refusals.Handler());
        post.Send(L"1", L"2", L"3", L"4");
        EXPECT_EQ(owner.Count(400), 0) << reply;
        EXPECT_TRUE(refusals.Texts().empty()) << reply;
    }
}

TEST_F(RequestsTest, SubmittingTwiceActsOnlyOnTheSecondAnswer)
{
    // The array gives the path two replies: the first accepts after a 500 ms delay, the second
    // refuses at once with "second".
    testservice::SetReplies(std::string("{\"") + kContactPath + "\":[" + Reply(200, R"({"errno":0})", 500) + "," +
                            Reply(200, R"({"errno":4,"msg":"second"})") + "]}");
    NotifyWindow owner;
    Refusals refusals;
    CContactFeedbackPost post(owner.Get(), 1244, refusals.Handler());
    post.Send(L"1", L"", L"", L"");
    ASSERT_EQ(testservice::WaitForRequests(kContactPath, 1).size(), 1u);
    // The second Send starts while the first answer is pending, so the late acceptance of the
    // first must post no message.
    post.Send(L"2", L"", L"", L"");
    EXPECT_EQ(owner.Count(1200), 0);
    EXPECT_EQ(refusals.Texts(), std::vector<std::wstring>{L"second"});
    // Both requests reached the service; only the handling of their answers differs.
    EXPECT_EQ(testservice::WaitForRequests(kContactPath, 2).size(), 2u);
}

}  // namespace

namespace {

TEST(UpLoadMgrTest, OnlyASignedLibraryInitialisesTheManagerWhichCanBeTornDownAndLoadedAgain)
{
    CUpLoadMgr manager;
    // Init returns 0 for a null path, a missing file or an unsigned library, and 1 for the signed
    // one. Once that is loaded, Init(nullptr) also returns 1, and after Uninit the same library
    // loads again.
    EXPECT_EQ(manager.Init(nullptr), 0);
    EXPECT_EQ(manager.Init(wintest::BinFile(L"missing\\NetKit.dll").c_str()), 0);
    EXPECT_EQ(manager.Init(wintest::BinFile(L"unsigned\\NetKit.dll").c_str()), 0);
    const std::wstring signedLibrary = wintest::BinFile(L"NetKit.dll");
    EXPECT_EQ(manager.Init(signedLibrary.c_str()), 1);
    EXPECT_EQ(manager.Init(nullptr), 1);
    manager.Uninit();
    EXPECT_EQ(manager.Init(signedLibrary.c_str()), 1);
}

}  // namespace
