/*
 * Two questions about a leaf certificate: LeafKeyDigest hashes its SubjectPublicKeyInfo with
 * SHA-256 through a verify-only CryptoAPI context, and LeafNameMatches compares its simple display
 * name ignoring case.
 */
#include "trust/LeafCertificate.h"

#include "base/ScopedHandle.h"
#include "base/StringUtil.h"

namespace {

constexpr DWORD kNameBufferChars = 512;
constexpr DWORD kSha256Bytes = 32;

}  // namespace

std::string LeafKeyDigest(PCCERT_CONTEXT leaf)
{
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
        return std::string();
    }
    // Owned only once acquired, so every later return releases it.
    UniqueCryptProv owned(provider);
    BYTE digest[kSha256Bytes] = {};
    DWORD size = kSha256Bytes;
    if (!CryptHashPublicKeyInfo(provider, CALG_SHA_256, 0, X509_ASN_ENCODING, &leaf->pCertInfo->SubjectPublicKeyInfo,
                                digest, &size) ||
        size != kSha256Bytes) {
        return std::string();
    }
    return ToLowerHex(digest, size);
}

bool LeafNameMatches(PCCERT_CONTEXT leaf, const wchar_t* expected)
{
    wchar_t name[kNameBufferChars] = {};
    const DWORD count = CertGetNameStringW(leaf, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, kNameBufferChars);
    // A count of 1 is only the terminator, an empty name; a count at the buffer size may be a
    // cut-off name.
    return count >= 1 && count < kNameBufferChars && _wcsicmp(name, expected) == 0;
}
