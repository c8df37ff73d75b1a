/*
 * Wraps a CryptoAPI hash object. The constructor acquires a verify-context provider and creates
 * the hash in it, Add feeds data in pieces, and Finish reads the hash size and then the value. Any
 * failing step sets failed_, after which Add and Finish do nothing more. Finish also sets failed_,
 * so one object yields one digest.
 */
#include "crypto/Digest.h"

namespace {

// CryptHashData takes at most a DWORD at a time; larger ranges go in pieces of this size.
constexpr size_t kMaxPiece = 1u << 30;

}  // namespace

CDigest::CDigest(ALG_ID algorithm)
{
    if (algorithm != CALG_SHA1 && algorithm != CALG_SHA_256) {
        failed_ = true;
        return;
    }
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
        failed_ = true;
        return;
    }
    provider_.Reset(provider);
    HCRYPTHASH hash = 0;
    if (!CryptCreateHash(provider, algorithm, 0, 0, &hash)) {
        failed_ = true;
        return;
    }
    hash_.Reset(hash);
}

bool CDigest::Add(const uint8_t* data, size_t size)
{
    while (!failed_ && size > 0) {
        // Each piece fits a DWORD: a 3 GiB range goes in as three calls of 1 GiB.
        const size_t piece = size < kMaxPiece ? size : kMaxPiece;
        failed_ = !CryptHashData(hash_.Get(), data, static_cast<DWORD>(piece), 0);
        data += piece;
        size -= piece;
    }
    return !failed_;
}

std::vector<uint8_t> CDigest::Finish()
{
    DWORD size = 0;
    DWORD sizeBytes = sizeof(size);
    // HP_HASHSIZE is read first to size the buffer: 20 bytes for SHA-1, 32 for SHA-256.
    if (failed_ || !CryptGetHashParam(hash_.Get(), HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &sizeBytes, 0)) {
        return {};
    }
    std::vector<uint8_t> digest(size);
    if (!CryptGetHashParam(hash_.Get(), HP_HASHVAL, digest.data(), &size, 0) || size != digest.size()) {
        return {};
    }
    failed_ = true;  // a finished hash takes no more data
    return digest;
}

std::vector<uint8_t> DigestOf(ALG_ID algorithm, const uint8_t* data, size_t size)
{
    CDigest digest(algorithm);
    // Add's result can be ignored, since Finish returns empty for a failed digest.
    digest.Add(data, size);
    return digest.Finish();
}
