// A signed PE file (PE32 or PE32+) as its Authenticode signature sees it: the one certificate entry it
// carries and the digest of everything the signature covers. The file is mapped read-only through a
// handle the caller holds, and every offset read from it is checked against the file's size. Anything
// unusual (another layout of the certificate table, more than one entry, data after it) makes Load
// answer false: such a file is for the platform's own check to judge.
#pragma once

#include "base/ScopedHandle.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CAuthenticodeImage {
public:
    CAuthenticodeImage() = default;
    CAuthenticodeImage(const CAuthenticodeImage&) = delete;
    CAuthenticodeImage& operator=(const CAuthenticodeImage&) = delete;

    // Maps the file and finds its checksum field, security directory entry and certificate table.
    bool Load(HANDLE file);

    // The PKCS #7 SignedData of the certificate entry (its padding excluded).
    const uint8_t* Signature() const { return view_ + signatureOffset_; }
    size_t SignatureSize() const { return signatureSize_; }

    // The file's Authenticode digest: every byte but the checksum field, the security directory entry
    // and the certificate table. CALG_SHA1 or CALG_SHA_256; empty on failure.
    std::vector<uint8_t> Digest(ALG_ID algorithm) const;

private:
    bool FindHeaders();
    bool FindCertificateTable(uint32_t tableOffset, uint32_t tableSize);
    bool Read16(size_t offset, uint16_t& value) const;
    bool Read32(size_t offset, uint32_t& value) const;

    UniqueHandle mapping_;
    UniqueMappedView mappedView_;
    const uint8_t* view_ = nullptr;
    size_t size_ = 0;
    size_t checksumOffset_ = 0;
    size_t securityEntryOffset_ = 0;
    size_t tableOffset_ = 0;
    size_t signatureOffset_ = 0;
    size_t signatureSize_ = 0;
};
