#include "trust/SignatureCheck.h"

#include "base/PathUtil.h"
#include "support/WineTestSupport.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

namespace {

struct SignatureCase {
    const wchar_t* file;  // in the build's bin folder; empty for the folder itself
    bool maker;
};

class MakerSignature : public testing::TestWithParam<SignatureCase> {};

TEST_P(MakerSignature, AcceptsOnlyTheMakersCertificate)
{
    const std::wstring path = wintest::BinFile(GetParam().file);
    EXPECT_EQ(VerifyMakerSignature(path.c_str()), GetParam().maker);
}

INSTANTIATE_TEST_SUITE_P(Files, MakerSignature,
                         testing::Values(SignatureCase{L"Uninstall.exe", true},
                                         SignatureCase{L"probe.exe", true},
                                         SignatureCase{L"probe_unsigned.exe", false},
                                         SignatureCase{L"probe_foreign.exe", false},
                                         SignatureCase{L"7z.dll", true},
                                         SignatureCase{L"probe_forged.exe", false},
                                         SignatureCase{L"probe_unchained.exe", false},
                                         SignatureCase{L"probe_untrusted_ca.exe", false},
                                         SignatureCase{L"", false},
                                         SignatureCase{L"no such file.exe", false}));

// The maker's name from a CA the file does not carry (a chain that ends nowhere), or from a CA it carries but
// nobody trusts: refused, though the platform's verification may answer success for either. Once the CA is
// trusted, the same files are the maker's, the name compared ignoring case (checked in processes of their own).
TEST(ChainStatus, ChainsEndingNowhereOrInAnUntrustedCaAreRefusedAndATrustedOneIsAccepted)
{
    const auto quoted = [](const std::wstring& text) { return L"\"" + text + L"\""; };
    const std::wstring checker = quoted(wintest::BinFile(L"trusted_chain_check.exe")) + L" ";
    const std::wstring ca = quoted(wintest::BinFile(L"made-up-ca.der"));
    std::wstring upperMaker = MakerSignerName();
    for (wchar_t& c : upperMaker) {
        c = static_cast<wchar_t>(towupper(c));
    }
    const wchar_t* const files[] = {L"probe_unchained.exe", L"probe_untrusted_ca.exe"};
    for (const wchar_t* file : files) {
        const std::wstring path = wintest::BinFile(file);
        EXPECT_FALSE(VerifyMakerSignature(path.c_str())) << testing::PrintToString(std::wstring(file));
        EXPECT_FALSE(VerifySignerName(path.c_str(), MakerSignerName())) << testing::PrintToString(std::wstring(file));
        EXPECT_EQ(wintest::RunAndWait(checker + quoted(path)), 1);
    }
    ASSERT_EQ(wintest::RunAndWait(checker + L"trust " + ca), 0);
    for (const wchar_t* file : files) {
        const std::wstring path = quoted(wintest::BinFile(file));
        EXPECT_EQ(wintest::RunAndWait(checker + path), 0) << testing::PrintToString(std::wstring(file));
        EXPECT_EQ(wintest::RunAndWait(checker + path + L" " + quoted(upperMaker)), 0);
        EXPECT_EQ(wintest::RunAndWait(checker + path + L" \"Foreign Test Signer\""), 1);
    }
    ASSERT_EQ(wintest::RunAndWait(checker + L"distrust " + ca), 0);
    EXPECT_EQ(wintest::RunAndWait(checker + quoted(wintest::BinFile(files[0]))), 1);
}

// A signer name asks for a trusted root: a self-signed certificate is refused, under the maker's name or another.
TEST(SignerName, ASelfSignedCertificateIsRefusedWhateverItsName)
{
    const std::wstring foreign = wintest::BinFile(L"probe_foreign.exe");
    const std::wstring maker = wintest::BinFile(L"probe.exe");
    EXPECT_FALSE(VerifySignerName(foreign.c_str(), L"foreign test signer"));
    EXPECT_FALSE(VerifySignerName(maker.c_str(), MakerSignerName()));
    EXPECT_TRUE(VerifyMakerSignature(maker.c_str()));
    EXPECT_FALSE(VerifySignerName(wintest::BinFile(L"probe_unsigned.exe").c_str(), MakerSignerName()));
}

TEST(SignerName, ANullNameAcceptsAnyFileWithoutChecking)
{
    EXPECT_TRUE(VerifySignerName(wintest::BinFile(L"probe_unsigned.exe").c_str(), nullptr));
    EXPECT_TRUE(VerifySignerName(nullptr, nullptr));
}

}  // namespace
