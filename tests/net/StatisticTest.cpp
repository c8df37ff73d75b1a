// Statistics reports of CStatistic as the local test service receives them.
#include "base/LaunchingProcess.h"
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "config/ProductConstants.h"
#include "crypto/StringCipher.h"
#include "net/Statistic.h"
#include "net/TestService.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

// Machine identifiers that a test can make available or not.
bool g_idsAvailable = true;

// Acts as the first machine-identifier reader. While g_idsAvailable is false it fails and leaves
// buf untouched, so the report must send mid empty.
bool FakeMidW(wchar_t* buf, int capacity)
{
    if (!g_idsAvailable) {
        return false;
    }
    wcsncpy(buf, L"MID-1", static_cast<size_t>(capacity));
    return true;
}

// Acts as the second identifier reader. On failure it still writes "partial" into buf and returns
// E_FAIL, and the missing-identity test expects mid2= empty. So the reader's buffer must be
// ignored whenever the HRESULT fails.
HRESULT FakeMid2(wchar_t* buf, int capacity)
{
    if (!g_idsAvailable) {
        wcsncpy(buf, L"partial", static_cast<size_t>(capacity));
        return E_FAIL;
    }
    wcsncpy(buf, L"MID2-1", static_cast<size_t>(capacity));
    return S_OK;
}

// Creates the product key under HKCU if needed and writes the PID as REG_SZ. The byte count
// includes the terminator: "chan01" gives (6 + 1) * 2 = 14 bytes. ASSERT_EQ in a void helper only
// returns from the helper, so the test itself goes on.
void SetPid(const wchar_t* pid)
{
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, product::kProductKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created,
                              nullptr),
              ERROR_SUCCESS);
    UniqueHKey key(created);
    RegSetValueExW(key.Get(), product::kPidValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(pid),
                   static_cast<DWORD>((wcslen(pid) + 1) * sizeof(wchar_t)));
}

// The reports of these tests, told from other programs' by their actions.
std::vector<testservice::Request> OwnReports() { return testservice::WaitForRequests("/dot", 0, 0, "action=net_probe"); }

// Removes only the PID value and keeps the key, so a later report finds no PID and sends pid=
// empty.
void DeletePid() { RegDeleteValueOf(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue); }

// SetUp clears the service's journal and replies, makes the identifiers readable and removes the
// PID. This way every test starts with an empty journal and with pid= empty unless it calls
// SetPid.
class StatisticTest : public testing::Test {
protected:
    void SetUp() override
    {
        testservice::Reset();
        g_idsAvailable = true;
        DeletePid();
    }
    void TearDown() override { DeletePid(); }

    // Each instance reads its identifiers through FakeMidW and FakeMid2, so g_idsAvailable decides
    // what it sees.
    static CStatistic* NewStatistic() { return new CStatistic(MachineIdSource{&FakeMidW, &FakeMid2}); }
};

TEST_F(StatisticTest, NothingIsSentBeforeTheProductCodeIsSet)
{
    CStatistic* statistic = NewStatistic();
    // Before SetProductCode, Report returns 0 and nothing reaches the service. After it, an empty
    // or null action also returns 0, and only the named action returns 1 and is journalled.
    EXPECT_EQ(statistic->Report(L"net_probe_early", nullptr, true), 0);
    statistic->SetProductCode(L"papyr");
    EXPECT_EQ(statistic->Report(L"", nullptr, true), 0);
    EXPECT_EQ(statistic->Report(nullptr, nullptr, true), 0);
    EXPECT_EQ(statistic->Report(L"net_probe_set", nullptr, true), 1);
    // Synchronous reports (last argument true) are in the journal once Report returns, so one read
    // with count 0 and no timeout is enough.
    const std::vector<testservice::Request> seen = OwnReports();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].QueryValue("action"), "net_probe_set");
}

TEST_F(StatisticTest, ASynchronousReportFillsEveryPlaceholderAndAppendsTheExtraText)
{
    SetPid(L"chan01");
    CStatistic* statistic = NewStatistic();
    statistic->SetProductCode(L"papyr");
    statistic->SetMainExePath(wintest::BinFile(L"version_sample.dll"));
    ASSERT_EQ(statistic->Report(L"net_probe_from", L"&ex1=&ex2=6.1", true), 1);

    const std::vector<testservice::Request> seen = OwnReports();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/dot");
    // Fields are sent in this order: ptype, pid, type, action, appver, mid, mid2. The extra text
    // is then appended as given, with its leading '&' and empty ex1. appver is the fixed version
    // of the file passed as the main exe path.
    EXPECT_EQ(seen[0].query,
              "ptype=kelvo&pid=chan01&type=papyr&action=net_probe_from&appver=7.6.5.4&mid=MID-1&mid2=MID2-1"
              "&ex1=&ex2=6.1");
}

TEST_F(StatisticTest, MissingIdentityValuesAreSentEmptyAndLookedUpAgainAtTheNextReport)
{
    // The first report goes out with pid, mid and mid2 empty. The second, made after the PID and
    // identifiers become available, carries them, so a failed lookup is retried rather than kept.
    // appver stays empty both times because NetKit.dll yields no file version.
    g_idsAvailable = false;
    CStatistic* statistic = NewStatistic();
    statistic->SetProductCode(L"papyr");
    statistic->SetMainExePath(wintest::BinFile(L"NetKit.dll"));
    ASSERT_EQ(statistic->Report(L"net_probe_first", nullptr, true), 1);
    g_idsAvailable = true;
    SetPid(L"chan02");
    ASSERT_EQ(statistic->Report(L"net_probe_second", nullptr, true), 1);

    const std::vector<testservice::Request> seen = OwnReports();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].query, "ptype=kelvo&pid=&type=papyr&action=net_probe_first&appver=&mid=&mid2=");
    EXPECT_EQ(seen[1].query, "ptype=kelvo&pid=chan02&type=papyr&action=net_probe_second&appver=&mid=MID-1&mid2=MID2-1");
}

TEST_F(StatisticTest, AnAsynchronousReportArrivesFromItsOwnThread)
{
    CStatistic* statistic = NewStatistic();
    statistic->SetProductCode(L"papyr");
    // An asynchronous report returns 1 at once, so the journal is polled for up to 10 s.
    EXPECT_EQ(statistic->Report(L"net_probe_async", nullptr, false), 1);
    const std::vector<testservice::Request> seen = testservice::WaitForRequests("/dot", 1, 10000, "action=net_probe");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].QueryValue("action"), "net_probe_async");
}

// A copy's reports made while its first launch still runs wait for the first launch's end and then arrive
// in the order they were made. An event stands in for the first launch.
TEST_F(StatisticTest, ReportsMadeWhileTheFirstLaunchIsHeldArriveAfterItsEndInTheirOrder)
{
    // Manual-reset and unsignalled, so the held reports stay blocked until SetEvent.
    UniqueHandle firstLaunch(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE held = nullptr;
    // Hold takes ownership of the handle it gets. The duplicate goes to Hold, so firstLaunch stays
    // open here for SetEvent.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), firstLaunch.Get(), GetCurrentProcess(), &held, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    // The 60000 ms limit is far above the waits below, so only SetEvent releases the reports.
    LaunchingProcess().Hold(UniqueHandle(held), 60000);
    ASSERT_TRUE(LaunchingProcess().IsHolding());

    CStatistic* statistic = NewStatistic();
    statistic->SetProductCode(L"papyr");
    const std::vector<std::string> actions = {"net_probe_held_1", "net_probe_held_2", "net_probe_held_3",
                                              "net_probe_held_4"};
    for (const std::string& action : actions) {
        ASSERT_EQ(statistic->Report(std::wstring(action.begin(), action.end()).c_str(), nullptr, false), 1);
    }
    // Unheld, the first of them arrives within a few milliseconds.
    EXPECT_TRUE(testservice::WaitForRequests("/dot", 1, 500, "action=net_probe_held").empty());
    // Once the event is signalled, the four queued reports are sent and must arrive in the order
    // they were made.
    SetEvent(firstLaunch.Get());
    const std::vector<testservice::Request> seen =
        testservice::WaitForRequests("/dot", actions.size(), 10000, "action=net_probe_held");
    std::vector<std::string> arrived;
    for (const testservice::Request& request : seen) {
        arrived.push_back(request.QueryValue("action"));
    }
    EXPECT_EQ(arrived, actions);
    // Waits for the report threads to finish before the objects and the event go away.
    EXPECT_TRUE(statistic->WaitForPendingReports(10000));
}

// The machine identifiers can take the hardware's time: an asynchronous report reads them on its own thread,
// never on the caller's (the UI thread, for most reports).
TEST_F(StatisticTest, AnAsynchronousReportReadsTheMachineIdentifiersOnItsOwnThread)
{
    // static, so the captureless lambda can write to it and still convert to the reader's function
    // pointer. A value of 0 means the reader never ran.
    static DWORD readOn = 0;
    const MachineIdSource recording = {&FakeMidW, [](wchar_t* buf, int capacity) {
                                           readOn = GetCurrentThreadId();
                                           return FakeMid2(buf, capacity);
                                       }};
    CStatistic* statistic = new CStatistic(recording);
    statistic->SetProductCode(L"papyr");
    EXPECT_EQ(statistic->Report(L"net_probe_identity", nullptr, false), 1);
    const std::vector<testservice::Request> seen =
        testservice::WaitForRequests("/dot", 1, 10000, "action=net_probe_identity");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].QueryValue("mid"), "MID-1");
    EXPECT_EQ(seen[0].QueryValue("mid2"), "MID2-1");
    EXPECT_NE(readOn, 0u);
    // Proves that the second identifier was read on a thread other than the one that called
    // Report.
    EXPECT_NE(readOn, GetCurrentThreadId());
}

TEST_F(StatisticTest, AFailedFetchIsReportedToTheCallbackAndAsTheResult)
{
    // Starts at -1, so the checks show that the callback actually wrote 0 and then 1.
    static int lastSuccess = -1;
    const ReportCallback record = [](const ReportResult* result) { lastSuccess = result->success; };
    CStatistic* statistic = NewStatistic();
    // Nothing answers on localhost port 1. The test expects 0 both as the result and as
    // result->success in the callback.
    EXPECT_EQ(statistic->Download(L"http://localhost:1/dot?x=1", nullptr, false, 0, record), 0);
    EXPECT_EQ(lastSuccess, 0);
    EXPECT_EQ(statistic->Download(L"http://localhost:18080/dot?x=1", nullptr, false, 0, record), 1);
    EXPECT_EQ(lastSuccess, 1);
    // An empty or null URL returns 0, whether synchronous or not.
    EXPECT_EQ(statistic->Download(L"", nullptr, false, 0, nullptr), 0);
    EXPECT_EQ(statistic->Download(nullptr, nullptr, true, 0, nullptr), 0);
}

TEST_F(StatisticTest, FileVersionsAreTheFixedVersionCutToTheBuffer)
{
    CStatistic* statistic = NewStatistic();
    wchar_t buffer[32] = L"unchanged";
    EXPECT_EQ(statistic->GetFileVersion(wintest::BinFile(L"version_sample.dll").c_str(), buffer, 32), 1);
    EXPECT_STREQ(buffer, L"7.6.5.4");
    EXPECT_EQ(statistic->GetFileVersion(wintest::BinFile(L"version_sample.dll").c_str(), buffer, 4), 1);
    EXPECT_STREQ(buffer, L"7.6");
    // NetKit.dll yields no fixed version, so 0 is returned.
    EXPECT_EQ(statistic->GetFileVersion(wintest::BinFile(L"NetKit.dll").c_str(), buffer, 32), 0);
    EXPECT_EQ(statistic->GetFileVersion(nullptr, buffer, 32), 0);
}

// The registry of an OEM installation whose statistics host is the test service.
class OemStatisticTest : public StatisticTest {
protected:
    // Removes the OEM flag and key before and after each test, so a plain CStatistic sees no OEM
    // installation.
    void SetUp() override
    {
        StatisticTest::SetUp();
        Clear();
    }
    void TearDown() override
    {
        Clear();
        StatisticTest::TearDown();
    }

    static std::wstring OemKeyPath() { return PathJoin(product::kAppPathsKey, product::kOemConfigSubKey); }
    static void Clear()
    {
        // KEY_WOW64_32KEY selects the 32-bit registry view, matching where SetString writes.
        RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kOemFlagValue, KEY_WOW64_32KEY);
        // RegDeleteKeyExW removes only a key without subkeys, and the OEM key holds values only.
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, OemKeyPath().c_str(), KEY_WOW64_32KEY, 0);
    }
    static void SetString(const std::wstring& keyPath, const std::wstring& name, const std::wstring& text)
    {
        HKEY created = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                                  nullptr, &created, nullptr),
                  ERROR_SUCCESS);
        UniqueHKey key(created);
        RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
};

TEST_F(OemStatisticTest, TheOemStatisticsHostReplacesTheHostOfEveryReport)
{
    const wchar_t kForeignUrl[] = L"http://stats-host.invalid:9/dot?oem=1";
    CStatistic* plain = NewStatistic();
    // Without the OEM flag the URL keeps its .invalid host, which does not resolve, so sending
    // fails with 0.
    EXPECT_EQ(plain->SendUrl(kForeignUrl, true, nullptr), 0);

    SetString(product::kAppPathsKey, product::kOemFlagValue, L"1");
    // Both the value name and its data are encrypted with kOemKey.
    SetString(OemKeyPath(), EncryptString(product::kStatisticsService, product::kOemKey),
              EncryptString(L"localhost:18080", product::kOemKey));
    // This CStatistic is built after the OEM registry values are written.
    CStatistic* oem = NewStatistic();
    EXPECT_EQ(oem->SendUrl(kForeignUrl, true, nullptr), 1);
    const std::vector<testservice::Request> seen = testservice::WaitForRequests("/dot", 0, 0, "oem=");
    ASSERT_EQ(seen.size(), 1u);
    // The host and port are replaced by the service's, while the path and query "oem=1" go through
    // unchanged.
    EXPECT_EQ(seen[0].query, "oem=1");
}

}  // namespace
