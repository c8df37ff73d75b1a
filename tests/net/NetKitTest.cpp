// The HTTP library as the uninstaller uses it, against the local test service.
#include "net/HttpTask.h"
#include "net/TestService.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Records a task's events; can release the task from inside the final event.
class RecordingCallback : public IHttpTaskCallback {
public:
    // With releaseOnFinal the task is released from inside its own final event, which
    // ReleaseInsideTheFinalEventIsAllowed relies on.
    explicit RecordingCallback(bool releaseOnFinal = false) : releaseOnFinal_(releaseOnFinal) {}

    void OnTaskEvent(IHttpTask* task, const HttpTaskEvent* event) override
    {
        // Finished and Failed are the only final kinds; every other kind is just recorded.
        const bool final = event->kind == httpevent::kFinished || event->kind == httpevent::kFailed;
        if (final && releaseOnFinal_) {
            // The release happens inside the callback, before the event is recorded under the
            // lock.
            task->Release();
        }
        std::lock_guard<std::mutex> guard(lock_);
        kinds_.push_back(event->kind);
        if (final) {
            final_ = true;
            // A null body is stored as "<null>", so a missing body cannot pass a check that
            // expects an empty one, as the 500 test does.
            body_ = event->body != nullptr ? event->body : "<null>";
            status_ = event->statusCode;
            // WaitFinal's predicate rechecks final_, so a notification sent before the wait starts
            // is not lost.
            done_.notify_all();
        }
    }

    // True once a final event arrived within timeoutMs.
    bool WaitFinal(DWORD timeoutMs)
    {
        std::unique_lock<std::mutex> guard(lock_);
        // wait_for returns the predicate's value, so a final event that came before the call gives
        // true at once, and a time-out gives false.
        return done_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return final_; });
    }
    // The getters return copies taken under the lock, so the test thread can read while the
    // callback thread may still be writing.
    std::vector<int> Kinds()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return kinds_;
    }
    std::string Body()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return body_;
    }
    int Status()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return status_;
    }

private:
    const bool releaseOnFinal_;
    std::mutex lock_;
    std::condition_variable done_;
    std::vector<int> kinds_;
    // final_ only ever goes from false to true; each RecordingCallback serves one task.
    bool final_ = false;
    std::string body_;
    // Stays -1 until a final event sets it.
    int status_ = -1;
};

class NetKitTest : public testing::Test {
protected:
    // For each test the library is loaded from its file and its two entry points are looked up by
    // name, so every test works with its own factory.
    void SetUp() override
    {
        testservice::Reset();
        module_ = LoadLibraryW(wintest::BinFile(L"NetKit.dll").c_str());
        ASSERT_NE(module_, nullptr);
        init_ = reinterpret_cast<HttpInitProc>(GetProcAddress(module_, "HttpInit"));
        uninit_ = reinterpret_cast<HttpUninitProc>(GetProcAddress(module_, "HttpUninit"));
        ASSERT_NE(init_, nullptr);
        ASSERT_NE(uninit_, nullptr);
        factory_ = init_();
        ASSERT_NE(factory_, nullptr);
    }
    void TearDown() override
    {
        // If SetUp stopped before init_ returned a factory, factory_ is still null and uninit_ is
        // skipped.
        if (factory_ != nullptr) {
            uninit_(factory_);
        }
        FreeLibrary(module_);
    }

    // A task set up the way the uninstaller sets up every task.
    IHttpTask* NewTask(IHttpTaskCallback* callback)
    {
        IHttpTask* task = factory_->CreateTask();
        EXPECT_NE(task, nullptr);
        // Both gzip options are switched off, and the test requires 1 from each SetOption; the
        // body sizes checked below are then the bytes the service sent.
        EXPECT_EQ(task->SetOption("ungzip", 0), 1);
        EXPECT_EQ(task->SetOption("gzip", 0), 1);
        task->SetCallback(callback);
        return task;
    }

    HMODULE module_ = nullptr;
    HttpInitProc init_ = nullptr;
    HttpUninitProc uninit_ = nullptr;
    IHttpTaskFactory* factory_ = nullptr;
};

TEST_F(NetKitTest, GetSendsTheQueryInTheUrlAndDeliversTheBody)
{
    // The replies are a JSON object that maps a path to its reply; this body holds non-ASCII text
    // that must come through unchanged.
    testservice::SetReplies("{\"/get\":" + testservice::Reply(200, "{\"errno\":0,\"data\":\"中\"}") + "}");
    RecordingCallback callback;
    IHttpTask* task = NewTask(&callback);
    // Start returns 1 once the task is under way; events come on another thread, so the test waits
    // for the final one.
    EXPECT_EQ(task->Start(httpmethod::kGet, L"http://localhost:18080/get?appver=1.2.3.4&pid=abc"), 1);
    ASSERT_TRUE(callback.WaitFinal(5000));
    EXPECT_EQ(callback.Kinds(), (std::vector<int>{httpevent::kStarted, httpevent::kFinished}));
    EXPECT_EQ(callback.Body(), "{\"errno\":0,\"data\":\"中\"}");
    EXPECT_EQ(callback.Status(), 200);
    task->Release();

    const std::vector<testservice::Request> seen = testservice::WaitForRequests("/get", 1);
    ASSERT_EQ(seen.size(), 1u);
    // The query reaches the service as written in the URL, and a GET carries no body.
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].query, "appver=1.2.3.4&pid=abc");
    EXPECT_EQ(seen[0].body, "");
}

TEST_F(NetKitTest, AnAnswerLargerThan64KiBEndsTheRequestAsAFailure)
{
    // The limit is inclusive: 65536 bytes are delivered, while 65537 bytes and 1 MiB both end in
    // Failed with an empty body.
    const struct {
        const char* path;
        size_t bytes;
        int kind;
    } cases[] = {{"/limit", 64 * 1024, httpevent::kFinished},
                 {"/over", 64 * 1024 + 1, httpevent::kFailed},
                 {"/huge", 1024 * 1024, httpevent::kFailed}};
    std::string replies = "{";
    for (const auto& c : cases) {
        // This builds {"/limit":…,"/over":…,"/huge":…}; a comma is added only once the text holds
        // more than the opening brace.
        replies += std::string(replies.size() > 1 ? "," : "") + "\"" + c.path + "\":" +
                   testservice::Reply(200, std::string(c.bytes, 'x'));
    }
    testservice::SetReplies(replies + "}");
    for (const auto& c : cases) {
        RecordingCallback callback;
        IHttpTask* task = NewTask(&callback);
        const std::string url = std::string("http://localhost:18080") + c.path;
        // The URL is ASCII, so widening each char is enough.
        EXPECT_EQ(task->Start(httpmethod::kGet, std::wstring(url.begin(), url.end()).c_str()), 1);
        ASSERT_TRUE(callback.WaitFinal(10000)) << c.path;
        EXPECT_EQ(callback.Kinds(), (std::vector<int>{httpevent::kStarted, c.kind})) << c.path;
        EXPECT_EQ(callback.Body().size(), c.kind == httpevent::kFinished ? c.bytes : 0u) << c.path;
        task->Release();
    }
}

TEST_F(NetKitTest, PostSendsTheFieldsInOrderAsAUtf8Form)
{
    RecordingCallback callback;
    IHttpTask* task = NewTask(&callback);
    // The wide value holds &, =, a space and +, all of which the form encoding must escape for the
    // pair to decode to the same text.
    task->AddFieldW(L"wide", L"a&b=c 中文+");
    task->AddField("narrow", "\xE5\x87\xAF x");
    // An empty field is still sent, as a pair with an empty value.
    task->AddField("empty", "");
    EXPECT_EQ(task->Start(httpmethod::kPost, L"http://localhost:18080/post?"), 1);
    ASSERT_TRUE(callback.WaitFinal(5000));
    task->Release();

    const std::vector<testservice::Request> seen = testservice::WaitForRequests("/post", 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].form,
              (testservice::Pairs{{"wide", "a&b=c 中文+"}, {"narrow", "凯 x"}, {"empty", ""}}));
}

TEST_F(NetKitTest, AnErrorStatusEndsInAFailedEvent)
{
    // A 500 status fails even with a well-formed body, and that body is not handed on.
    testservice::SetReplies("{\"/broken\":" + testservice::Reply(500, "{\"errno\":0}") + "}");
    RecordingCallback callback;
    IHttpTask* task = NewTask(&callback);
    task->Start(httpmethod::kGet, L"http://localhost:18080/broken");
    ASSERT_TRUE(callback.WaitFinal(5000));
    EXPECT_EQ(callback.Kinds().back(), httpevent::kFailed);
    EXPECT_EQ(callback.Body(), "");
    task->Release();
}

// A port nobody listens on fails at once; a service that takes the request and never answers is given
// up after the receive time-out of 10 s. Both stay on the loopback.
TEST_F(NetKitTest, AnUnreachableOrSilentServiceEndsInAFailedEventWithinItsTimeOut)
{
    // NoAnswer makes the service take requests to /silent and never reply.
    testservice::SetReplies("{\"/silent\":" + testservice::NoAnswer() + "}");
    const struct {
        const wchar_t* url;
        ULONGLONG limitMs;
    } cases[] = {{L"http://localhost:1/dot", 3000}, {L"http://localhost:18080/silent", 12000}};
    for (const auto& c : cases) {
        RecordingCallback callback;
        IHttpTask* task = NewTask(&callback);
        const ULONGLONG start = GetTickCount64();
        task->Start(httpmethod::kGet, c.url);
        // The wait allows one second more than each limit, so a late failure is still caught and
        // then reported by the timing check rather than as a missing event.
        ASSERT_TRUE(callback.WaitFinal(static_cast<DWORD>(c.limitMs) + 1000)) << c.url;
        EXPECT_LT(GetTickCount64() - start, c.limitMs) << c.url;
        EXPECT_EQ(callback.Kinds().back(), httpevent::kFailed) << c.url;
        task->Release();
    }
}

TEST_F(NetKitTest, ReleaseInsideTheFinalEventIsAllowed)
{
    RecordingCallback callback(true);
    IHttpTask* task = NewTask(&callback);
    // No reply is set for this path, and the service's default answer still ends the task in
    // Finished.
    task->Start(httpmethod::kGet, L"http://localhost:18080/release-inside");
    ASSERT_TRUE(callback.WaitFinal(5000));
    // The pause lets any event sent after the final one arrive before the list is checked.
    Sleep(100);
    EXPECT_EQ(callback.Kinds(), (std::vector<int>{httpevent::kStarted, httpevent::kFinished}));
}

TEST_F(NetKitTest, NoEventFollowsTheReleaseOfARunningTask)
{
    // The reply is delayed by 600 ms, so the task is still running when it is released.
    testservice::SetReplies("{\"/slow\":" + testservice::Reply(200, "{}", 600) + "}");
    RecordingCallback callback;
    IHttpTask* task = NewTask(&callback);
    task->Start(httpmethod::kGet, L"http://localhost:18080/slow");
    // Waiting until the request has reached the service makes sure the release comes after the
    // start, while the answer is still pending.
    ASSERT_EQ(testservice::WaitForRequests("/slow", 1).size(), 1u);
    task->Release();
    const size_t eventsAtRelease = callback.Kinds().size();
    // 1500 ms is well past the 600 ms delay, so a late event would have arrived by then.
    EXPECT_FALSE(callback.WaitFinal(1500));
    EXPECT_EQ(callback.Kinds().size(), eventsAtRelease);
}

TEST_F(NetKitTest, EachTaskHasItsOwnIdAndStartsOnce)
{
    RecordingCallback first;
    RecordingCallback second;
    IHttpTask* a = NewTask(&first);
    IHttpTask* b = NewTask(&second);
    EXPECT_NE(a->GetId(), b->GetId());
    EXPECT_EQ(a->Start(httpmethod::kGet, L"http://localhost:18080/once"), 1);
    // A second Start on the same task returns 0, and so does an unknown method value such as 7.
    EXPECT_EQ(a->Start(httpmethod::kGet, L"http://localhost:18080/once"), 0);
    EXPECT_EQ(b->Start(7, L"http://localhost:18080/once"), 0);
    ASSERT_TRUE(first.WaitFinal(5000));
    a->Release();
    b->Release();
    // Two requests are asked for but only one is found, which shows that neither refused Start
    // reached the service.
    EXPECT_EQ(testservice::WaitForRequests("/once", 2, 300).size(), 1u);
}

}  // namespace
