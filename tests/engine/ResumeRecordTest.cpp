// The record of an uninstall under way below the uninstall entry: what it keeps, who may change it, and which
// records a later start refuses.
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/ResumeRecord.h"
#include "engine/RunOnceGuard.h"
#include "engine/UninstallEntry.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <string>
#include <vector>

namespace {

// The folder every sample record names; reading the record keeps only leftovers that lie inside
// it, as the first test shows.
const std::wstring kInstallDir = L"C:\\Program Files\\Kelvo Papyr";

// The record is a subkey of the uninstall entry, so deleting the entry's tree in SetUp and
// TearDown also removes any record.
std::wstring RecordKey() { return PathJoin(product::kUninstallKey, product::kResumeRecordSubKey); }

// stepsDone is left at its default, which the first read shows to be 0; the record has no
// leftovers and no temp folders.
ResumeRecord SampleRecord()
{
    ResumeRecord record;
    record.installDir = kInstallDir;
    record.removeAppData = 1;
    record.channel = L"vezorire";
    return record;
}

// Gives the record's key other rules (a security descriptor in text form), as someone who could change them
// might have.
void SetRecordSecurity(const wchar_t* security)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // SDDL revision 1 text becomes a self-relative descriptor in memory that must be released with
    // LocalFree, which is why it goes straight to UniqueLocalMem; the null last argument skips the
    // size output.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(security, SDDL_REVISION_1, &descriptor, nullptr));
    UniqueLocalMem owner(descriptor);
    // KEY_ALL_ACCESS includes WRITE_OWNER and WRITE_DAC, the rights RegSetKeySecurity needs to
    // replace the two parts set below.
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, RecordKey(), KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    // Only the owner and the DACL are replaced; the key's group and SACL stay as they were.
    ASSERT_EQ(RegSetKeySecurity(key.Get(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, descriptor),
              ERROR_SUCCESS);
}

class ResumeRecordTest : public testing::Test {
protected:
    // Each test starts with a fresh log, so a log search cannot match a line from an earlier test,
    // and with an entry holding only DisplayName for the record to go under.
    void SetUp() override
    {
        wintest::DeleteLog();
        Logger().SetPath(wintest::LogPath());
        // An entry left by an earlier failed run is removed first, so no record exists until a
        // test creates one.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, product::kUninstallKey);
        ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, product::kUninstallKey, L"DisplayName", L"凯洛壁纸"));
    }
    void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, product::kUninstallKey); }
};

TEST_F(ResumeRecordTest, KeepsHowFarTheRunGotWithItsLeftoversAndGoesWithTheEntry)
{
    // Nothing is read yet, because SetUp wrote only the entry's DisplayName.
    EXPECT_FALSE(ReadResumeRecord().has_value());
    ASSERT_TRUE(CreateResumeRecord(SampleRecord()));
    std::optional<ResumeRecord> read = ReadResumeRecord();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->installDir, kInstallDir);
    EXPECT_EQ(read->stepsDone, 0);
    EXPECT_EQ(read->removeAppData, 1);
    EXPECT_EQ(read->channel, L"vezorire");
    EXPECT_TRUE(read->leftovers.empty());

    ResumeRecord progress = SampleRecord();
    progress.stepsDone = 17;
    // Two leftovers lie inside the folder; one is a system file; one starts with the folder's text
    // but leads through ".." into a sibling folder. Only the first two survive the read, so a
    // plain text prefix does not decide what is kept.
    progress.leftovers = {kInstallDir + L"\\darovava.sys", kInstallDir + L"\\Utils\\held dir",
                          L"C:\\Windows\\system32\\kernel32.dll", kInstallDir + L"\\..\\Kelvo Papyr2\\x.dll"};
    // Only D:\.temp is a ".temp" folder at a drive's root; C:\Users is dropped on read.
    progress.madeTempFolders = {L"D:\\.temp", L"C:\\Users"};
    ASSERT_TRUE(UpdateResumeRecord(progress));
    read = ReadResumeRecord();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->stepsDone, 17);
    // Only leftovers inside the installation and only drives' ".temp" folders are taken from the record.
    EXPECT_EQ(read->leftovers, (LeftoverList{kInstallDir + L"\\darovava.sys", kInstallDir + L"\\Utils\\held dir"}));
    EXPECT_EQ(read->madeTempFolders, std::vector<std::wstring>{L"D:\\.temp"});

    RemoveUninstallKey();
    EXPECT_FALSE(ReadResumeRecord().has_value());
    // Once the entry has gone, the run's later steps write no record again.
    EXPECT_FALSE(UpdateResumeRecord(progress));
    // The failed update must not create the entry key again as a side effect.
    EXPECT_FALSE(OpenRegKey(HKEY_LOCAL_MACHINE, product::kUninstallKey, KEY_READ));
}

TEST_F(ResumeRecordTest, OnlySystemAndTheAdministratorsMayChangeIt)
{
    ASSERT_TRUE(CreateResumeRecord(SampleRecord()));
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, RecordKey(), KEY_READ);
    ASSERT_TRUE(key);
    DWORD size = 0;
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    // The call with a null buffer only asks for the size: ERROR_INSUFFICIENT_BUFFER is the
    // expected answer, and size then holds the bytes the second call needs.
    ASSERT_EQ(RegGetKeySecurity(key.Get(), parts, nullptr, &size), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> descriptor(size);
    ASSERT_EQ(RegGetKeySecurity(key.Get(), parts, descriptor.data(), &size), ERROR_SUCCESS);
    LPWSTR text = nullptr;
    ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1, parts, &text,
                                                                     nullptr));
    UniqueLocalMem textOwner(reinterpret_cast<HLOCAL>(text));
    // In SDDL this is: owner Administrators; a protected DACL, so nothing is inherited from the
    // parent; and full key access, inherited by subkeys, for SYSTEM and Administrators only.
    EXPECT_EQ(std::wstring(text), L"O:BAD:P(A;CI;KA;;;SY)(A;CI;KA;;;BA)");
}

// One security setting for a record key; name becomes the parameterised test's suffix.
struct ForeignRecord {
    const char* name;
    const wchar_t* security;
};

// This fixture reuses ResumeRecordTest's SetUp and TearDown, so each case starts from a fresh
// entry and log.
class ARecordOthersMayChange : public ResumeRecordTest, public testing::WithParamInterface<ForeignRecord> {};

TEST_P(ARecordOthersMayChange, IsRefusedAndReplacedByTheNextRun)
{
    ASSERT_TRUE(CreateResumeRecord(SampleRecord()));
    // The key's owner and DACL are changed after the record was written, leaving its values
    // untouched.
    SetRecordSecurity(GetParam().security);
    EXPECT_FALSE(ReadResumeRecord().has_value());
    EXPECT_NE(wintest::ReadLogText().find(L"uninstall record refused: others than the administrators may change it"),
              std::wstring::npos);

    // Creating the record again succeeds on the refused key, and the next read accepts it, so a
    // refusal does not block later runs.
    ASSERT_TRUE(CreateResumeRecord(SampleRecord()));
    const std::optional<ResumeRecord> read = ReadResumeRecord();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->installDir, kInstallDir);
}

// Each case keeps Administrators in full control but adds one thing: write access for Everyone,
// the right to change the DACL for the builtin users, the builtin users as owner, or a raw access
// mask granted to the builtin users.
INSTANTIATE_TEST_SUITE_P(
    Records, ARecordOthersMayChange,
    testing::Values(ForeignRecord{"EveryoneMayWrite", L"O:BAD:P(A;CI;KA;;;BA)(A;CI;KW;;;WD)"},
                    ForeignRecord{"UsersMayChangeTheRules", L"O:BAD:P(A;CI;KA;;;BA)(A;CI;WD;;;BU)"},
                    ForeignRecord{"OwnedByAUser", L"O:BUD:P(A;CI;KA;;;BA)"},
                    ForeignRecord{"UsersMayAddKeys", L"O:BAD:P(A;CI;KA;;;BA)(A;CI;0x4;;;BU)"}),
    [](const testing::TestParamInfo<ForeignRecord>& info) { return std::string(info.param.name); });

// The product's installer wrote the entry again after the run was interrupted: a new installation, which a
// later start uninstalls from the beginning.
TEST_F(ResumeRecordTest, AnEntryWrittenAgainSinceMakesTheRecordStale)
{
    ASSERT_TRUE(CreateResumeRecord(SampleRecord()));
    ASSERT_TRUE(ReadResumeRecord().has_value());
    // The pause puts the entry's new write measurably later than the record's creation.
    Sleep(20);
    // Writing any value to the entry key counts as writing the entry again; here it is a version
    // value.
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, product::kUninstallKey, L"DisplayVersion", L"1.2.1.8888"));
    EXPECT_FALSE(ReadResumeRecord().has_value());
    EXPECT_NE(wintest::ReadLogText().find(L"uninstall record refused: the uninstall entry was written again since"),
              std::wstring::npos);
}

}  // namespace

// The commands left to the next log-on run as the system's command processor with administrator rights: only
// commands it runs as written are left.
TEST(RunOnceGuardTest, LeavesOnlyCommandsTheCommandProcessorRunsAsWritten)
{
    struct Case {
        const wchar_t* installDir;
        bool left;
    };
    // Names with & and parentheses are still left, since they stay inside quotes. A folder with
    // any '%' is refused, because the command processor expands % even inside quotes. The
    // over-long folder fails on the command's length.
    const Case cases[] = {
        {L"C:\\Program Files\\Kelvo Papyr", true},
        {L"C:\\Program Files\\Kelvo & Papyr (x)", true},
        {L"C:\\Program Files\\%SystemRoot%", false},
        {L"C:\\Program Files\\100% Papyr", false},
        {L"C:\\Program Files\\Kelvo Papyr\\a very long folder name that makes the command longer than a RunOnce "
         L"value may be, since the command names the folder twice and the system's own programs too",
         false},
    };
    wintest::DeleteLog();
    Logger().SetPath(wintest::LogPath());
    for (const Case& c : cases) {
        // SCOPED_TRACE takes a narrow string; copying each wchar_t into a char is enough because
        // every tested folder is ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.installDir, c.installDir + wcslen(c.installDir)));
        const bool written = WriteRunOnceGuard(L"dovirad-test", c.installDir, L"del /f /q \"" +
                                                                               PathJoin(c.installDir, L"x.dll") + L"\"");
        // The value is read through the 64-bit registry view.
        const std::optional<std::wstring> value =
            RegReadString(HKEY_LOCAL_MACHINE, product::kRunOnceKey, L"dovirad-test", 1024, KEY_WOW64_64KEY);
        EXPECT_EQ(written, c.left);
        EXPECT_EQ(value.has_value(), c.left);
        if (value) {
            EXPECT_NE(value->find(c.installDir), std::wstring::npos);
        } else {
            // A refused command is only logged, and no RunOnce value is written.
            EXPECT_NE(wintest::ReadLogText().find(L"not left to the next log-on: "), std::wstring::npos);
        }
        // Removal runs after every case, so the next case starts with no value under this name.
        RemoveRunOnceGuard(L"dovirad-test");
        EXPECT_FALSE(RegReadString(HKEY_LOCAL_MACHINE, product::kRunOnceKey, L"dovirad-test", 1024, KEY_WOW64_64KEY));
    }
}
