// A SHA-1 or SHA-256 digest made through a CryptoAPI verify context: no key container and no
// certificate store is opened for it.
#pragma once

#include "base/ScopedHandle.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CDigest {
public:
    // Starts a digest with CALG_SHA1 or CALG_SHA_256; any other algorithm leaves it failed.
    explicit CDigest(ALG_ID algorithm);
    CDigest(const CDigest&) = delete;
    CDigest& operator=(const CDigest&) = delete;

    // Adds bytes; false once the digest has failed.
    bool Add(const uint8_t* data, size_t size);
    // The digest of everything added; empty when it failed.
    std::vector<uint8_t> Finish();

private:
    UniqueCryptProv provider_;
    UniqueCryptHash hash_;
    bool failed_ = false;
};

// The digest of one byte range; empty on failure.
std::vector<uint8_t> DigestOf(ALG_ID algorithm, const uint8_t* data, size_t size);
