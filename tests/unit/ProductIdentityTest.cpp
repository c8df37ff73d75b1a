/*
 * Tests that product identity values come from an encrypted identity file beside the executable,
 * and that an OEM registry setup rewrites hosts in service addresses. The identity queries fall
 * back to the defaults in Identity when the file is missing, locked, oversized, undecryptable, not
 * JSON or holds values of the wrong type. The file is read again on each query. The OEM fixture
 * clears the App Paths flag and the OEM subkey in the 32-bit registry view before and after each
 * test. It writes values as raw bytes, so a test can control the type, length and terminator. Each
 * check builds a fresh COemConfig, which reads the registry state at the moment of the call.
 */
#include "base/log/SmartLogger.h"
#include "config/OemConfig.h"
#include "config/ProductConstants.h"
#include "config/ProductInfo.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "crypto/StringCipher.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Everything the identity file can change, read through the public queries.
struct Identity {
    // These initial values are the defaults the queries give without a usable identity file, so
    // Identity{} stands for "nothing was read".
    std::wstring company = L"Orvane科技";
    std::wstring mainExe = L"dovirad.exe";
    std::wstring name = L"凯洛壁纸";
    int bg = 305;
    int topBg = 300;
    int questionBg = 254;
    int feedbackBg = 322;
    int setBg = 243;
    int titlePic = 236;

    bool operator==(const Identity& o) const
    {
        // std::tie compares all nine fields, so one differing image id makes two identities
        // unequal.
        return std::tie(company, mainExe, name, bg, topBg, questionBg, feedbackBg, setBg, titlePic) ==
               std::tie(o.company, o.mainExe, o.name, o.bg, o.topBg, o.questionBg, o.feedbackBg, o.setBg, o.titlePic);
    }
};

// Found by gtest through argument-dependent lookup, so a failed comparison prints the readable
// fields instead of raw object bytes.
void PrintTo(const Identity& i, std::ostream* os)
{
    *os << testing::PrintToString(i.company) << " " << testing::PrintToString(i.mainExe) << " "
        << testing::PrintToString(i.name) << " " << i.bg << "/" << i.topBg << "/" << i.questionBg << "/"
        << i.feedbackBg << "/" << i.setBg << "/" << i.titlePic;
}

// Each field comes from a separate query, and each query reads the file again, so all of them see
// the file as it is at the time of the call.
Identity ReadIdentity(const std::wstring& exePath)
{
    Identity i;
    i.company = GetCompany(exePath);
    i.mainExe = GetMainExeName(exePath);
    i.name = GetProductName(exePath);
    i.bg = GetSkinImageId(product::kUninstallBgKey, exePath);
    i.topBg = GetSkinImageId(product::kUninstallTopBgKey, exePath);
    i.questionBg = GetSkinImageId(product::kUninstallQuestionBgKey, exePath);
    i.feedbackBg = GetSkinImageId(product::kUninstallFeedbackBgKey, exePath);
    i.setBg = GetSkinImageId(product::kSetBgKey, exePath);
    i.titlePic = GetSkinImageId(product::kTitlePicKey, exePath);
    return i;
}

// The encrypted wide string is converted to UTF-8 so it can be written as the file's bytes.
std::string EncryptIdentity(const std::wstring& json)
{
    return ToUtf8(EncryptString(json, product::kIdentityKey));
}

struct IdentityCase {
    const char* label;
    // nullopt writes no file at all, while an empty string writes an empty file; NoFile and
    // EmptyFile depend on this difference.
    std::optional<std::string> fileBytes;  // nothing: no identity file
    Identity expected;
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.label; }

// A copy of a test program in a scratch folder, with the identity file of the case beside it.
class IdentityFile : public testing::TestWithParam<IdentityCase> {
protected:
    // Every test gets its own folder and its own copy of probe.exe, because the identity file is
    // looked up beside the executable path that is passed in.
    void SetUp() override
    {
        dir_ = wintest::MakeScratchDir(L"identity");
        exePath_ = PathJoin(dir_, L"probe.exe");
        wintest::CopyOrFail(wintest::BinFile(L"probe.exe"), exePath_);
    }
    void TearDown() override { wintest::RemoveTree(dir_); }

    // Built from the scratch folder, not from IdentityFilePath, so the tests do not depend on how
    // that function forms its path.
    std::wstring IdentityPath() const { return PathJoin(dir_, product::kIdentityFile); }

    std::wstring dir_;
    std::wstring exePath_;
};

// When the case has no bytes, nothing is written, and the defaults must come back.
TEST_P(IdentityFile, GivesItsValuesOrTheDefaults)
{
    if (GetParam().fileBytes) {
        wintest::WriteTextFile(IdentityPath(), *GetParam().fileBytes);
    }
    EXPECT_EQ(ReadIdentity(exePath_), GetParam().expected);
}

// All defaults except the name, for cases where the file gives only a name.
Identity Named(const std::wstring& name)
{
    Identity i;
    i.name = name;
    return i;
}

Identity AllGiven()
{
    Identity i;
    i.company = L"Acme 公司";
    i.mainExe = L"other.exe";
    i.name = L"壁纸 X";
    i.bg = 310;
    i.topBg = 311;
    i.questionBg = 312;
    i.feedbackBg = 313;
    i.setBg = 314;
    i.titlePic = 315;
    return i;
}

// The cases show that key lookup ignores case ("NAME", "Main_Exe"), and that a fractional number
// is cut down (315.9 gives 315). A number written as a string, strings of other JSON types, plain
// unencrypted JSON and non-base64 text all leave the defaults.
INSTANTIATE_TEST_SUITE_P(
    Contents, IdentityFile,
    testing::Values(
        IdentityCase{"NoFile", std::nullopt, Identity{}},
        IdentityCase{"KeysMatchInAnyCase", EncryptIdentity(L"{\"NAME\":\"X\"}"), Named(L"X")},
        IdentityCase{"AllKeys",
                     EncryptIdentity(L"{\"company\":\"Acme 公司\",\"Main_Exe\":\"other.exe\",\"name\":\"壁纸 X\","
                                     L"\"uninstall_bg\":310,\"uninstall_top_bg\":311,\"uninstall_question_bg\":312,"
                                     L"\"uninstall_feedback_bg\":313,\"set_bg\":314,\"title_pic\":315.9}"),
                     AllGiven()},
        IdentityCase{"NumberGivenAsString", EncryptIdentity(L"{\"uninstall_bg\":\"310\"}"), Identity{}},
        IdentityCase{"StringsGivenAsOtherTypes",
                     EncryptIdentity(L"{\"name\":5,\"company\":[\"x\"],\"main_exe\":null,\"uninstall_top_bg\":true}"),
                     Identity{}},
        IdentityCase{"EmptyObject", EncryptIdentity(L"{}"), Identity{}},
        IdentityCase{"EncryptedNonJson", EncryptIdentity(L"name=X"), Identity{}},
        IdentityCase{"PlainJsonNotEncrypted", std::string("{\"name\":\"X\"}"), Identity{}},
        IdentityCase{"NotBase64", std::string("%%%%"), Identity{}},
        IdentityCase{"EmptyFile", std::string(), Identity{}}),
    [](const testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.label); });

// The ASSERT proves the file is readable first, so the defaults that follow can only come from the
// exclusive lock, share mode 0, held by the handle.
TEST_F(IdentityFile, ThatCannotBeOpenedGivesTheDefaults)
{
    wintest::WriteTextFile(IdentityPath(), EncryptIdentity(L"{\"name\":\"X\"}"));
    ASSERT_EQ(GetProductName(exePath_), L"X");
    UniqueHandle exclusive(
        CreateFileW(IdentityPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(exclusive);
    EXPECT_EQ(ReadIdentity(exePath_), Identity{});
}

TEST_F(IdentityFile, LargerThanOneMebibyteIsRefusedAndLogged)
{
    // The old log is removed so the search below finds only this run's message.
    DeleteFileW(wintest::LogPath().c_str());
    Logger().SetPath(wintest::LogPath());
    // A valid identity followed by padding that takes the file one byte over the limit.
    const std::string encrypted = EncryptIdentity(L"{\"name\":\"X\"}");
    // Padding brings the total to exactly 1,048,577 bytes. For example, a 40-byte encrypted text
    // gets 1,048,537 '=' characters.
    wintest::WriteTextFile(IdentityPath(), encrypted + std::string(1024 * 1024 + 1 - encrypted.size(), '='));
    EXPECT_EQ(ReadIdentity(exePath_), Identity{});
    EXPECT_NE(wintest::ReadLogText().find(L"identity file " + IdentityFilePath(exePath_) + L" refused"),
              std::wstring::npos);
}

TEST_F(IdentityFile, IsReadAgainOnEveryQuery)
{
    wintest::WriteTextFile(IdentityPath(), EncryptIdentity(L"{\"name\":\"First\"}"));
    EXPECT_EQ(GetProductName(exePath_), L"First");
    wintest::WriteTextFile(IdentityPath(), EncryptIdentity(L"{\"name\":\"Second\"}"));
    EXPECT_EQ(GetProductName(exePath_), L"Second");
}

TEST(IdentityFilePath, IsBesideTheExecutable)
{
    // The path is not normalized: "\..\product" is appended to the executable's own path.
    EXPECT_EQ(IdentityFilePath(L"C:\\work\\Uninstall.exe"), L"C:\\work\\Uninstall.exe\\..\\product");
    // An unknown key gives 0, here using the call without an executable path.
    EXPECT_EQ(GetSkinImageId(L"unknown_key"), 0);
}

// The registry of an OEM installation: the App Paths flag and the encrypted pairs below it.
class OemRegistry : public testing::Test {
protected:
    // The host and port appear twice, in the authority and in the host= parameter. kOemUrl expects
    // both to become the bare OEM host, so the port is replaced along with the host.
    static constexpr wchar_t kStatsUrl[] = L"http://stat.example.com:8080/p.gif?host=stat.example.com:8080&a=1";
    static constexpr BYTE kGuardByte = 'X';
    static constexpr wchar_t kOemUrl[] = L"http://oem.example.net/p.gif?host=oem.example.net&a=1";

    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    // Deletion errors are ignored because the flag or the key may not exist. RegDeleteKeyExW
    // removes only a key without subkeys, and the pairs are values, not subkeys.
    static void Clear()
    {
        RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kAppPathsKey, product::kOemFlagValue, KEY_WOW64_32KEY);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, OemKeyPath().c_str(), KEY_WOW64_32KEY, 0);
    }

    static std::wstring OemKeyPath() { return PathJoin(product::kAppPathsKey, product::kOemConfigSubKey); }

    static void SetRaw(const std::wstring& keyPath, const std::wstring& name, DWORD type, const void* data,
                       DWORD bytes)
    {
        HKEY created = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                                  nullptr, &created, nullptr),
                  ERROR_SUCCESS);
        UniqueHKey key(created);
        // Non-zero bytes after the data: the registry adds a terminator that the count left out when the
        // character after the data is zero.
        std::vector<BYTE> guarded(bytes + 2 * sizeof(wchar_t), kGuardByte);
        std::copy_n(static_cast<const BYTE*>(data), bytes, guarded.begin());
        // Only bytes is passed as the size, so the guard bytes sit in the buffer but are not
        // stored.
        ASSERT_EQ(RegSetValueExW(key.Get(), name.c_str(), 0, type, guarded.data(), bytes), ERROR_SUCCESS);
    }

    static void SetString(const std::wstring& keyPath, const std::wstring& name, const std::wstring& text)
    {
        // The byte count includes the terminator: "1" is stored as 4 bytes.
        SetRaw(keyPath, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    static void EnableFlag() { SetString(product::kAppPathsKey, product::kOemFlagValue, L"1"); }

    // The name and the value of the pair are both encrypted with the OEM key, the form Init is
    // expected to decode.
    static void AddStatsPair(const std::wstring& host = L"oem.example.net")
    {
        SetString(OemKeyPath(), EncryptString(product::kStatisticsService, product::kOemKey),
                  EncryptString(host, product::kOemKey));
    }

    // Init must succeed for the OEM product code even when nothing is set up, which
    // NoKeyAtAllIsStillSetUp relies on.
    static std::wstring Applied(const std::wstring& url = kStatsUrl)
    {
        COemConfig config;
        EXPECT_TRUE(config.Init(product::kOemProductCode));
        return config.ApplyToUrl(product::kStatisticsService, url);
    }
};

TEST_F(OemRegistry, EnabledPairReplacesEveryOccurrenceOfTheHost)
{
    EnableFlag();
    AddStatsPair();
    EXPECT_EQ(Applied(), kOemUrl);
}

TEST_F(OemRegistry, AddressesWithoutAHostStayUnchanged)
{
    EnableFlag();
    AddStatsPair();
    // An address without a scheme, one whose host is not followed by a path, and one with an empty
    // host are all returned unchanged.
    for (const wchar_t* url : {L"stat.example.com/p.gif", L"http://stat.example.com", L"http:///p.gif"}) {
        EXPECT_EQ(Applied(url), url);
    }
}

TEST_F(OemRegistry, OtherServicesAndProductsStayUnchanged)
{
    EnableFlag();
    AddStatsPair();
    COemConfig config;
    ASSERT_TRUE(config.Init(product::kOemProductCode));
    EXPECT_EQ(config.ApplyToUrl(L"feedback", kStatsUrl), kStatsUrl);
    // A service name that differs only in case is not matched, unlike the identity file's keys.
    EXPECT_EQ(config.ApplyToUrl(L"STATIS", kStatsUrl), kStatsUrl);

    COemConfig other;
    // Init fails for the plain product code, and the failed object's ApplyToUrl still returns the
    // address unchanged.
    EXPECT_FALSE(other.Init(product::kProductCode));
    EXPECT_EQ(other.ApplyToUrl(product::kStatisticsService, kStatsUrl), kStatsUrl);
}

TEST_F(OemRegistry, NoKeyAtAllIsStillSetUp)
{
    EXPECT_EQ(Applied(), kStatsUrl);
}

// One form of the "oem_f" value and whether it switches the pairs on.
struct FlagCase {
    const char* label;
    DWORD type;
    std::vector<wchar_t> data;  // empty with REG_NONE: no value at all
    bool enabled;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.label; }

class OemFlag : public OemRegistry, public testing::WithParamInterface<FlagCase> {};

TEST_P(OemFlag, DecidesWhetherHostsAreReplaced)
{
    const FlagCase& c = GetParam();
    // REG_NONE stands for "write no flag value"; the pair is still added, so only the flag decides
    // the result.
    if (c.type != REG_NONE) {
        SetRaw(product::kAppPathsKey, product::kOemFlagValue, c.type, c.data.data(),
               static_cast<DWORD>(c.data.size() * sizeof(wchar_t)));
    }
    AddStatsPair();
    EXPECT_EQ(Applied(), c.enabled ? kOemUrl : kStatsUrl);
}

// Only the text "1" with its terminator, as REG_SZ or REG_EXPAND_SZ, turns the pairs on. Binary
// data, a missing terminator or "11" do not.
INSTANTIATE_TEST_SUITE_P(Values, OemFlag,
                         testing::Values(FlagCase{"One", REG_SZ, {L'1', 0}, true},
                                         FlagCase{"OneExpandable", REG_EXPAND_SZ, {L'1', 0}, true},
                                         FlagCase{"Zero", REG_SZ, {L'0', 0}, false},
                                         FlagCase{"Missing", REG_NONE, {}, false},
                                         FlagCase{"OneWithoutTerminator", REG_SZ, {L'1'}, false},
                                         FlagCase{"OneAsBinary", REG_BINARY, {L'1', 0}, false},
                                         FlagCase{"Eleven", REG_SZ, {L'1', L'1', 0}, false}),
                         [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.label); });

// One form of the "statis" pair's data and whether it is taken.
struct PairCase {
    const char* label;
    DWORD type;
    bool terminated;
    bool oddLength;
    bool encrypted;
    bool taken;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.label; }

class OemPair : public OemRegistry, public testing::WithParamInterface<PairCase> {};

TEST_P(OemPair, CountsOnlyTerminatedDecryptableStrings)
{
    const PairCase& c = GetParam();
    EnableFlag();
    const std::wstring host = L"oem.example.net";
    const std::wstring text = c.encrypted ? EncryptString(host, product::kOemKey) : host;
    std::vector<wchar_t> data(text.begin(), text.end());
    // Two extra zeros follow the text, so the buffer still has room when the count adds a
    // terminator or an odd byte.
    data.resize(data.size() + 2, L'\0');
    // For the plain host of 15 characters, this gives 32 bytes when terminated and 30 when not;
    // OddLength adds one more byte, giving 33.
    DWORD bytes = static_cast<DWORD>((text.size() + (c.terminated ? 1 : 0)) * sizeof(wchar_t));
    if (c.oddLength) {
        bytes += 1;
    }
    SetRaw(OemKeyPath(), EncryptString(product::kStatisticsService, product::kOemKey), c.type, data.data(), bytes);
    EXPECT_EQ(Applied(), c.taken ? kOemUrl : kStatsUrl);
}

// Only even-length, terminated, string-typed, decryptable data is taken. Each other case changes
// exactly one of these from the String case.
INSTANTIATE_TEST_SUITE_P(Forms, OemPair,
                         testing::Values(PairCase{"String", REG_SZ, true, false, true, true},
                                         PairCase{"Expandable", REG_EXPAND_SZ, true, false, true, true},
                                         PairCase{"WithoutTerminator", REG_SZ, false, false, true, false},
                                         PairCase{"OddLength", REG_SZ, true, true, true, false},
                                         PairCase{"Binary", REG_BINARY, true, false, true, false},
                                         PairCase{"NotEncrypted", REG_SZ, true, false, false, false}),
                         [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.label); });

TEST_F(OemRegistry, UndecryptableNamesAreSkippedAndTheRestKept)
{
    EnableFlag();
    // This name does not decrypt, so the pair is skipped, and the statistics pair added next must
    // still apply.
    SetString(OemKeyPath(), L"plain-name", EncryptString(L"ignored.example.org", product::kOemKey));
    AddStatsPair();
    EXPECT_EQ(Applied(), kOemUrl);
}

}  // namespace
