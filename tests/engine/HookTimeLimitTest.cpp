// A hook's DLL export that never returns is abandoned after the time limit: the call comes back, the log
// says so, and the next hook is still called. The demo hooks hang when their argument holds "--hang";
// the limit is shortened here so that the test does not wait the real one.
#include "EngineTestSupport.h"

#include "engine/DllCall.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kShortLimitMs = 300;

bool LogHas(const std::wstring& line) { return wintest::ReadLogText().find(line + L"\r\n") != std::wstring::npos; }

class HookTimeLimit : public testing::Test {
protected:
    void SetUp() override { enginetest::UseFreshJournal(); }

    const std::wstring oneArgument_ = enginetest::DemoFile(L"kelvohook.dll");
    const std::wstring interface_ = enginetest::DemoFile(L"kelvoiface.dll");
};

TEST_F(HookTimeLimit, AHangingExportIsAbandonedAndTheNextHookStillRuns)
{
    CallDllExport(oneArgument_, "DS", L"first --hang", false, kShortLimitMs);
    EXPECT_TRUE(LogHas(L"call dll func abandoned after 300 ms, path=[" + oneArgument_ + L"]"));
    EXPECT_FALSE(LogHas(L"call dll fun end, path=[" + oneArgument_ + L"]"));

    CallDllExport(oneArgument_, "Uninst", L"second", false, kShortLimitMs);
    EXPECT_TRUE(LogHas(L"call dll fun end, path=[" + oneArgument_ + L"]"));
    EXPECT_EQ(enginetest::ReadJournal(),
              (std::vector<std::wstring>{L"kelvohook.dll\tDS\tfirst --hang", L"kelvohook.dll\tUninst\tsecond"}));
}

TEST_F(HookTimeLimit, AHangingInterfaceExportAnswersNothingAndAQuickOneItsText)
{
    EXPECT_EQ(CallDllInterfaceEx(interface_.c_str(), "Uninst", L"run --hang", false, kShortLimitMs), L"");
    EXPECT_TRUE(LogHas(L"call dll func abandoned after 300 ms, path=[" + interface_ + L"]"));

    EXPECT_EQ(CallDllInterfaceEx(interface_.c_str(), "Uninst", L"run ret=0", false, kShortLimitMs), L"done:run ret=0");
}

}  // namespace
