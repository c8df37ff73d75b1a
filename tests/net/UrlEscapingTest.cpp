// Values that a URL query cannot carry as they are (non-ASCII text, spaces, "&", "#", "+", "%") reach the
// services whole, in the statistics reports and in the options and configuration requests.
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "config/Installation.h"
#include "config/ProductConstants.h"
#include "net/HttpModule.h"
#include "net/Statistic.h"
#include "net/TestService.h"
#include "net/UninstallConfig.h"
#include "net/UninstallFeedbackConfig.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Non-ASCII text plus each character a query must escape; SetUp writes it to the registry as the
// product id that the report and both requests read.
constexpr wchar_t kAwkwardPid[] = L"凯洛 a&b#c+d%e=f";
// The exact query text expected for kAwkwardPid: its UTF-8 bytes percent-encoded, with the space
// as %20 rather than "+".
constexpr char kEscapedPid[] = "%E5%87%AF%E6%B4%9B%20a%26b%23c%2Bd%25e%3Df";

class UrlEscaping : public testing::Test {
protected:
    void SetUp() override
    {
        testservice::Reset();
        ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, kAwkwardPid));
    }
    // Removes the awkward id so it does not leak into later tests.
    void TearDown() override { RegDeleteValueOf(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue); }
};

TEST_F(UrlEscaping, AReportCarriesEveryValueWholeAndPlainValuesUnchanged)
{
    CStatistic statistic;
    statistic.SetProductCode(L"papyr");
    // The caller encodes extra itself, so ex1 coming back as the original text shows the report
    // does not encode it a second time.
    const std::wstring extra = L"&ex1=" + PercentEncode(L"凯 a&b#c+d%e") + L"&ex2=6.1";
    ASSERT_EQ(statistic.Report(L"net_probe_escaped", extra.c_str(), true), 1);

    const std::vector<testservice::Request> seen = testservice::WaitForRequests("/dot", 1, 0, "net_probe_escaped");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].QueryValue("pid"), ToUtf8(kAwkwardPid));
    EXPECT_EQ(seen[0].QueryValue("ex1"), ToUtf8(L"凯 a&b#c+d%e"));
    EXPECT_EQ(seen[0].QueryValue("ex2"), "6.1");
    // Checks the raw query, not just the decoded values: pid comes first, escaped exactly, and the
    // trailing "&" requires more parameters after the action.
    EXPECT_NE(seen[0].query.find(std::string("pid=") + kEscapedPid + "&type=papyr&action=net_probe_escaped&"),
              std::string::npos)
        << seen[0].query;
}

TEST_F(UrlEscaping, TheOptionsAndConfigurationRequestsCarryTheProductIdWhole)
{
    LoadHttpModule();
    ASSERT_NE(GetHttpModule()->Factory(), nullptr);
    const std::wstring installDir = wintest::MakeScratchDir(L"escaping-install");
    wintest::CopyOrFail(wintest::BinFile(L"version_sample.dll"), PathJoin(installDir, L"dovirad.exe"));
    const Installation installation = ReadInstallation(installDir);

    UninstallFeedbackConfig options;
    // Both requests start before either is awaited; the loop then checks each path on its own.
    options.StartOptionsFetch({1}, installation);
    CUninstallConfig config;
    config.RequestConfig(installation);
    for (const char* path : {"/live/intf/getUninstallOptions", "/live/intf/GetConfig"}) {
        const std::vector<testservice::Request> seen = testservice::WaitForRequests(path, 1);
        ASSERT_EQ(seen.size(), 1u) << path;
        // The whole query is compared, so an extra parameter, another order or another escaping of
        // the id fails here.
        EXPECT_EQ(seen[0].query, std::string("appver=7.6.5.4&modver=&pid=") + kEscapedPid) << path;
        EXPECT_EQ(seen[0].QueryValue("pid"), ToUtf8(kAwkwardPid)) << path;
    }
    options.TeardownOptions();
}

}  // namespace
