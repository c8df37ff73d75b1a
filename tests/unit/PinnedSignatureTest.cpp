// The signature check that needs no certificate store: it accepts the build's signed files by itself,
// and leaves everything else to the platform's check, which rejects what is forged, changed or malformed.
#include "trust/PinnedSignature.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "support/WineTestSupport.h"
#include "trust/SignatureCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

PinnedCheck FastCheck(const std::wstring& path, const wchar_t* signer = MakerSignerName())
{
    return CheckPinnedSignature(path.c_str(), nullptr, signer);
}

uint32_t Get32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

void Put32(std::string& bytes, size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, sizeof(value)); }

// Where a signed 32-bit PE file keeps what the tests change, read without the code under test.
struct SignedLayout {
    size_t ntHeaders = 0;
    size_t checksum = 0;
    size_t securityEntry = 0;
    uint32_t tableOffset = 0;
    uint32_t entryLength = 0;
    size_t signatureEnd = 0;  // the end of the PKCS #7 encoding, which the signer's signature value closes
    size_t firstSectionData = 0;
};

SignedLayout LayoutOf(const std::string& bytes)
{
    SignedLayout layout;
    layout.ntHeaders = Get32(bytes, 0x3C);
    const size_t optionalHeader = layout.ntHeaders + 24;
    const uint16_t optionalSize = static_cast<uint16_t>(Get32(bytes, layout.ntHeaders + 20));
    layout.checksum = optionalHeader + 64;
    layout.securityEntry = optionalHeader + 96 + 4 * 8;
    layout.tableOffset = Get32(bytes, layout.securityEntry);
    layout.entryLength = Get32(bytes, layout.tableOffset);
    // SEQUENCE with a two-byte length (0x30 0x82 high low), as every signature of the build has.
    const size_t message = layout.tableOffset + 8;
    EXPECT_EQ(static_cast<uint8_t>(bytes[message + 1]), 0x82);
    layout.signatureEnd = message + 4 + (static_cast<uint8_t>(bytes[message + 2]) << 8) +
                          static_cast<uint8_t>(bytes[message + 3]);
    layout.firstSectionData = Get32(bytes, optionalHeader + optionalSize + 20);
    return layout;
}

// The offset of the first byte after pattern, searched from the start of the certificate table.
size_t After(const std::string& bytes, const SignedLayout& layout, const std::vector<uint8_t>& pattern)
{
    const std::string needle(pattern.begin(), pattern.end());
    const size_t at = bytes.find(needle, layout.tableOffset);
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? bytes.size() - 1 : at + needle.size();
}

// The messageDigest attribute: its identifier, the SET around its value and the OCTET STRING header.
const std::vector<uint8_t> kMessageDigestAttribute = {0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D,
                                                      0x01, 0x09, 0x04, 0x31, 0x22, 0x04, 0x20};
// SHA-256 with NULL parameters and the OCTET STRING header: first met in the signed content's DigestInfo.
const std::vector<uint8_t> kSha256DigestInfo = {0x06, 0x09, 0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04,
                                                0x02, 0x01, 0x05, 0x00, 0x04, 0x20};

// The signed content's type (a PE image) and the start of its value, the image data, which holds no digest.
const std::vector<uint8_t> kPeImageData = {0x06, 0x0A, 0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x0F};

class PinnedSignatureTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = wintest::MakeScratchDir(L"pinned-signature");
        original_ = wintest::ReadFileBytes(wintest::BinFile(L"probe.exe"));
        ASSERT_GT(original_.size(), 4096u);
        layout_ = LayoutOf(original_);
        ASSERT_EQ(layout_.tableOffset + ((layout_.entryLength + 7) & ~7u), original_.size());
    }
    void TearDown() override { wintest::RemoveTree(dir_); }

    std::wstring WriteCopy(const std::string& bytes)
    {
        const std::wstring path = PathJoin(dir_, L"copy" + std::to_wstring(++copies_) + L".exe");
        wintest::WriteTextFile(path, bytes);
        return path;
    }

    std::wstring dir_;
    std::string original_;
    SignedLayout layout_;
    int copies_ = 0;
};

TEST(PinnedSignature, TheBuildsSignedFilesPassWithoutThePlatformCheck)
{
    // 32-bit and 64-bit images, programs and libraries, the uninstaller itself and what it loads.
    const wchar_t* const files[] = {L"Uninstall.exe", L"NetKit.dll", L"7z.dll", L"probe.exe",
                                    L"demo\\dovirad.exe", L"demo\\kelvohook.dll", L"demo\\rundll64.exe",
                                    L"demo\\kelvohook64.dll"};
    for (const wchar_t* file : files) {
        const std::wstring path = wintest::BinFile(file);
        EXPECT_EQ(FastCheck(path), PinnedCheck::Accepted) << path;
        UniqueHandle held(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held) << path;
        EXPECT_EQ(CheckPinnedSignature(path.c_str(), held.Get(), MakerSignerName()), PinnedCheck::Accepted) << path;
        EXPECT_TRUE(VerifyMakerSignature(path.c_str(), held.Get())) << path;
    }
}

TEST(PinnedSignature, OtherSignersAndNamesAreLeftToThePlatformWhichRejectsThem)
{
    const wchar_t* const files[] = {L"probe_forged.exe", L"probe_foreign.exe", L"probe_unsigned.exe",
                                    L"demo\\kelvohook_foreign.dll"};
    for (const wchar_t* file : files) {
        const std::wstring path = wintest::BinFile(file);
        EXPECT_EQ(FastCheck(path), PinnedCheck::Undecided) << path;
        EXPECT_FALSE(VerifyMakerSignature(path.c_str())) << path;
    }
    // The pinned key with another expected name is not the fast check's to accept either.
    const std::wstring probe = wintest::BinFile(L"probe.exe");
    EXPECT_EQ(FastCheck(probe, L"Foreign Test Signer"), PinnedCheck::Undecided);
    EXPECT_EQ(FastCheck(probe, nullptr), PinnedCheck::Undecided);
    EXPECT_EQ(FastCheck(wintest::BinDir()), PinnedCheck::Undecided);
    EXPECT_EQ(FastCheck(wintest::BinFile(L"no such file.exe")), PinnedCheck::Undecided);
}

TEST_F(PinnedSignatureTest, AChangedByteAnywhereTheSignatureCoversIsRejected)
{
    const struct {
        const char* what;
        std::function<size_t(const std::string&)> offset;
    } changes[] = {
        {"code in the first section", [&](const std::string&) { return layout_.firstSectionData + 16; }},
        {"the headers", [&](const std::string&) { return layout_.ntHeaders + 8; }},
        {"the signer's signature value", [&](const std::string&) { return layout_.signatureEnd - 1; }},
        {"the signed message digest attribute",
         [&](const std::string& bytes) { return After(bytes, layout_, kMessageDigestAttribute) + 5; }},
        {"the file digest in the signed content",
         [&](const std::string& bytes) { return After(bytes, layout_, kSha256DigestInfo) + 5; }},
    };
    for (const auto& change : changes) {
        std::string bytes = original_;
        bytes[change.offset(bytes)] ^= 0x01;
        const std::wstring path = WriteCopy(bytes);
        EXPECT_EQ(FastCheck(path), PinnedCheck::Undecided) << change.what;
        EXPECT_FALSE(VerifyMakerSignature(path.c_str())) << change.what;
    }
}

// A change to the signed content outside the file digest leaves the signature over the attributes valid
// and the file digest matching: only the message digest attribute, compared here and not left to the
// library that decodes the message, tells that the content is not what was signed. (Wine's own
// verification does not compare it and accepts the copy; its file bytes are still the signed ones.)
TEST_F(PinnedSignatureTest, SignedContentThatNoLongerMatchesItsDigestIsNotAccepted)
{
    std::string bytes = original_;
    bytes[After(bytes, layout_, kPeImageData) + 13] ^= 0x01;  // a character of the image data
    const std::wstring path = WriteCopy(bytes);
    EXPECT_EQ(FastCheck(path), PinnedCheck::Undecided);
}

// The checksum field is not covered by the signature: a changed one leaves the signature valid.
TEST_F(PinnedSignatureTest, TheChecksumFieldIsOutsideTheSignedDigest)
{
    std::string bytes = original_;
    Put32(bytes, layout_.checksum, Get32(bytes, layout_.checksum) ^ 0x5A5A);
    const std::wstring path = WriteCopy(bytes);
    EXPECT_EQ(FastCheck(path), PinnedCheck::Accepted);
    EXPECT_TRUE(VerifyMakerSignature(path.c_str()));
}

TEST_F(PinnedSignatureTest, MalformedImagesAndTablesAreLeftToThePlatform)
{
    const SignedLayout& at = layout_;
    const uint32_t tableSize = static_cast<uint32_t>(original_.size() - at.tableOffset);
    // What the platform's check answers under Wine: it reads past a malformed entry as far as it can, and
    // it faults on an entry of another type, so that one is not handed to it here.
    enum class Platform { Rejects, MayAccept, NotAsked };
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
        Platform platform;
    } cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, Platform::Rejects},
        {"headers only", [](std::string& b) { b.resize(512); }, Platform::Rejects},
        {"cut inside the table", [&](std::string& b) { b.resize(at.tableOffset + at.entryLength / 2); }, Platform::Rejects},
        {"cut by one byte", [](std::string& b) { b.pop_back(); }, Platform::Rejects},
        {"headers offset past the end", [](std::string& b) { Put32(b, 0x3C, 0xFFFFFFF0u); }, Platform::Rejects},
        {"table offset past the end", [&](std::string& b) { Put32(b, at.securityEntry, 0xFFFFFFF8u); }, Platform::Rejects},
        {"table size past the end", [&](std::string& b) { Put32(b, at.securityEntry + 4, 0xFFFFFFF8u); }, Platform::Rejects},
        {"table size zero", [&](std::string& b) { Put32(b, at.securityEntry + 4, 0); }, Platform::Rejects},
        {"entry longer than the table", [&](std::string& b) { Put32(b, at.tableOffset, tableSize + 8); }, Platform::Rejects},
        {"entry of another revision", [&](std::string& b) { b[at.tableOffset + 5] = 0x01; }, Platform::MayAccept},
        {"entry of another type", [&](std::string& b) { b[at.tableOffset + 6] = 0x01; }, Platform::NotAsked},
        {"entry too short for its signature", [&](std::string& b) { Put32(b, at.tableOffset, 64); }, Platform::Rejects},
        {"two entries",
         [&](std::string& b) {
             b += b.substr(at.tableOffset);
             Put32(b, at.securityEntry + 4, 2 * tableSize);
         },
         Platform::MayAccept},
        {"data after the table", [](std::string& b) { b += std::string(16, '\x7F'); }, Platform::MayAccept},
    };
    for (const auto& c : cases) {
        std::string bytes = original_;
        c.change(bytes);
        const std::wstring path = WriteCopy(bytes);
        EXPECT_EQ(FastCheck(path), PinnedCheck::Undecided) << c.what;
        if (c.platform == Platform::NotAsked) {
            continue;
        }
        const bool accepted = VerifyMakerSignature(path.c_str());
        if (c.platform == Platform::Rejects) {
            EXPECT_FALSE(accepted) << c.what;
        }
    }
}

}  // namespace
