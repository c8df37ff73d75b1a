// Autorun on and off against the prefix's real registry, settings file and Task Scheduler. Under Wine
// the scheduler refuses log-on triggers, so switching on ends in the Run-value fallback.
#include "autorun/AutorunTestSupport.h"
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/Autorun.h"
#include "support/WineTestSupport.h"
#include "sysinfo/OSVersionCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using autotest::kInstallDir;

// Every expectation in this file compares against this path and the Run text built from it.
const std::wstring kServiceExe = PathJoin(kInstallDir, L"kelvosrv.exe");
// A correct Run value has exactly one pair of quotes around the service path, then the fixed
// arguments.
const std::wstring kExpectedRunText = L"\"" + kServiceExe + L"\" /autorun --from=task";

// Returns the "open" key of the [auto_run] section in the installed config.set, or an empty string
// when there is none.
std::wstring AutorunSwitch()
{
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"auto_run", L"open", L"", value, 16, PathJoin(kInstallDir, L"config.set").c_str());
    return value;
}

class AutorunTest : public testing::Test {
protected:
    // The scheduler is reached through COM, hence CoInitializeEx. The log is redirected and
    // cleared so each find() sees only this test's lines. Any Run values and task left by an
    // earlier test are removed so each test starts without them.
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Logger().SetPath(wintest::LogPath());
        wintest::DeleteLog();
        autotest::InstallProduct();
        DeleteRunValues(product::kAutorunName);
        DeleteAutorunTask(product::kAutorunName);
    }
    void TearDown() override { CoUninitialize(); }

    // The log lines written so far, one string.
    static std::wstring LogText() { return wintest::ReadLogText(); }
};

// Minutes are never folded into hours: 3661 s is 61 min 1 s, "PT61M1S", and 0 s still gives both
// fields, "PT0M0S".
TEST(TaskDelayTextTest, SplitsTheDelayIntoMinutesAndSeconds)
{
    const struct {
        DWORD seconds;
        const wchar_t* text;
    } cases[] = {{60, L"PT1M0S"}, {90, L"PT1M30S"}, {0, L"PT0M0S"}, {59, L"PT0M59S"}, {3661, L"PT61M1S"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TaskDelayText(c.seconds), c.text) << c.seconds;
    }
}

// Under Wine no task is created, so the register log line, with no task success line, shows the
// fallback was taken.
TEST_F(AutorunTest, RestoreSwitchesOnAndFallsBackToTheRunValueUnderWine)
{
    ASSERT_TRUE(RestoreAutorun(kInstallDir));

    EXPECT_EQ(AutorunSwitch(), L"1");
    EXPECT_EQ(autotest::ReadMachineString(product::kRunKey, L"dovirad-srv"), kExpectedRunText);
    EXPECT_FALSE(autotest::TaskExists(L"dovirad-srv"));
    const std::wstring log = LogText();
    EXPECT_NE(log.find(L"Add auto run register, " + kServiceExe), std::wstring::npos) << log;
    EXPECT_EQ(log.find(L"Add auto run task schedule success"), std::wstring::npos) << log;
}

// Bare, fully quoted, leading-quote-only and trailing-quote-only paths must all give the same
// text. The value is deleted first in each round so that the previous round's write cannot satisfy
// the check.
TEST_F(AutorunTest, APathKeepsExactlyOnePairOfQuotes)
{
    const std::wstring forms[] = {kServiceExe, L"\"" + kServiceExe + L"\"", L"\"" + kServiceExe,
                                  kServiceExe + L"\""};
    for (const std::wstring& form : forms) {
        DeleteRunValues(L"dovirad-srv");
        AutorunRequest request;
        request.enable = 1;
        request.program = form.c_str();
        request.delaySeconds = 90;
        ASSERT_TRUE(SetAutorun(request)) << form;
        EXPECT_EQ(autotest::ReadMachineString(product::kRunKey, L"dovirad-srv"), kExpectedRunText) << form;
    }
}

// program keeps its default; the call must fail before writing any Run value.
TEST_F(AutorunTest, ANullProgramIsRefusedAndTouchesNothing)
{
    AutorunRequest request;
    request.enable = 1;
    EXPECT_FALSE(SetAutorun(request));
    EXPECT_FALSE(autotest::ReadMachineString(product::kRunKey, L"dovirad-srv").has_value());
}

// A value that matches apart from case counts as already correct and is kept as written. A value
// pointing to another path is rewritten to the expected text.
TEST_F(AutorunTest, ARunValueThatDiffersOnlyInCaseIsLeftAsItIs)
{
    const std::wstring upper = L"\"C:\\PROGRAM FILES\\KELVO PAPYR\\KELVOSRV.EXE\" /AUTORUN --FROM=TASK";
    autotest::WriteMachineString(product::kRunKey, L"dovirad-srv", upper);
    AutorunAction action;
    action.program = L"\"" + kServiceExe + L"\"";
    action.arguments = product::kAutorunArguments;
    EXPECT_TRUE(AddRunValue(L"dovirad-srv", action));
    EXPECT_EQ(autotest::ReadMachineString(product::kRunKey, L"dovirad-srv"), upper);

    autotest::WriteMachineString(product::kRunKey, L"dovirad-srv", L"\"C:\\elsewhere\\kelvosrv.exe\"");
    EXPECT_TRUE(AddRunValue(L"dovirad-srv", action));
    EXPECT_EQ(autotest::ReadMachineString(product::kRunKey, L"dovirad-srv"), kExpectedRunText);
}

// Wine's action collection answers E_NOTIMPL to get_Item, so an existing task's first action cannot be
// told to run a program: the task is replaced, and as Wine has no log-on triggers the Run value takes over.
TEST_F(AutorunTest, AnExistingTaskWhoseActionCannotBeReadIsReplacedUnderWine)
{
    ASSERT_TRUE(autotest::RegisterPlainTask(L"dovirad-srv", L"C:\\kept\\kelvosrv.exe", false));
    ASSERT_TRUE(autotest::TaskExists(L"dovirad-srv"));

    ASSERT_TRUE(RestoreAutorun(kInstallDir));

    EXPECT_FALSE(autotest::TaskExists(L"dovirad-srv"));
    EXPECT_EQ(autotest::ReadMachineString(product::kRunKey, L"dovirad-srv"), kExpectedRunText);
    EXPECT_NE(LogText().find(L"Add auto run register, " + kServiceExe), std::wstring::npos);
}

TEST_F(AutorunTest, DisablingRemovesTheTaskAndTheRunValues)
{
    // Only program is set; the checks below expect this request to remove both the task and the
    // Run value.
    ASSERT_TRUE(autotest::RegisterPlainTask(L"dovirad-srv", kServiceExe, true));
    autotest::WriteMachineString(product::kRunKey, L"dovirad-srv", kExpectedRunText);
    AutorunRequest request;
    request.program = kServiceExe.c_str();
    EXPECT_TRUE(SetAutorun(request));
    EXPECT_FALSE(autotest::TaskExists(L"dovirad-srv"));
    EXPECT_FALSE(autotest::ReadMachineString(product::kRunKey, L"dovirad-srv").has_value());
}

// The prefix is 32-bit Windows: the 64-bit view step is skipped there, and KEY_WOW64_64KEY names the
// one view there is, so both writes below land in the same key.
TEST_F(AutorunTest, RemovalLeavesNoRunValueNoTaskAndSwitchesOff)
{
    // Every place switching on can leave a trace is seeded: the task, a user Run value and the
    // main program's value in the 32-bit view.
    ASSERT_TRUE(RestoreAutorun(kInstallDir));
    ASSERT_TRUE(autotest::RegisterPlainTask(L"dovirad-srv", kServiceExe, true));
    RegWriteStringNoTerminator(HKEY_CURRENT_USER, product::kRunKey, L"dovirad-srv", kExpectedRunText);
    autotest::WriteMachineString(product::kRunKey, L"dovirad", L"main program", KEY_WOW64_32KEY);

    // Is64BitOS decides whether the 64-bit view step runs, so the checks read both views and the
    // user key.
    RemoveAutorun(kInstallDir, Is64BitOS());

    EXPECT_EQ(AutorunSwitch(), L"0");
    EXPECT_FALSE(autotest::TaskExists(L"dovirad-srv"));
    for (const wchar_t* name : {L"dovirad-srv", L"dovirad"}) {
        EXPECT_FALSE(autotest::ReadMachineString(product::kRunKey, name, KEY_WOW64_32KEY).has_value()) << name;
        EXPECT_FALSE(autotest::ReadMachineString(product::kRunKey, name, KEY_WOW64_64KEY).has_value()) << name;
        EXPECT_FALSE(autotest::ReadUserString(product::kRunKey, name).has_value()) << name;
    }
    const std::wstring log = LogText();
    EXPECT_NE(log.find(L"Delete AutoRun Registry, ret = 1"), std::wstring::npos) << log;
    EXPECT_NE(log.find(L"Delete AutoRun Task Schedule, ret = 1"), std::wstring::npos) << log;
}

TEST_F(AutorunTest, TheMainProgramValueIsDeletedThroughTheRequestedView)
{
    // The value is written again in each round, because the previous round deleted it.
    for (const REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_64KEY | KEY_ALL_ACCESS)}) {
        autotest::WriteMachineString(product::kRunKey, L"dovirad", L"main program");
        EXPECT_TRUE(DeleteMainRunValue(view)) << view;
        EXPECT_FALSE(autotest::ReadMachineString(product::kRunKey, L"dovirad").has_value()) << view;
    }
}

// Both steps report 1 even when there is no value and no task to delete.
TEST_F(AutorunTest, RemovalWithNothingInstalledStillAnswersOne)
{
    RemoveAutorun(kInstallDir, Is64BitOS());
    const std::wstring log = LogText();
    EXPECT_NE(log.find(L"Delete AutoRun Registry, ret = 1"), std::wstring::npos) << log;
    EXPECT_NE(log.find(L"Delete AutoRun Task Schedule, ret = 1"), std::wstring::npos) << log;
}

}  // namespace
