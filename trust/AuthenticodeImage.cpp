/*
 * Maps a signed PE file read-only and finds the three regions its Authenticode digest skips: the
 * checksum field, the security directory entry and the certificate table. Load maps the file and
 * calls FindHeaders, which walks from the DOS header to the optional header and hands the security
 * entry's offset and size to FindCertificateTable. Every read goes through Read16 or Read32, which
 * refuse any value that would run past the mapped size. Signature, SignatureSize and Digest rest
 * on offsets set only when Load returned true.
 */
#include "trust/AuthenticodeImage.h"

#include "crypto/Digest.h"

#include <cstring>

namespace {

// Larger files are left to the platform's check rather than mapped whole into a 32-bit process.
constexpr uint64_t kMaxImageBytes = 256ull << 20;
// A signature with its certificates takes a few kilobytes; a larger entry is not one the build made.
constexpr uint32_t kMaxCertificateTableBytes = 1u << 20;

constexpr uint16_t kDosMagic = 0x5A4D;             // "MZ"
constexpr uint32_t kNtSignature = 0x00004550;      // "PE\0\0"
constexpr size_t kNtOffsetField = 0x3C;
constexpr size_t kFileHeaderBytes = 20;
constexpr size_t kOptionalHeaderSizeField = 16;     // in the file header
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr size_t kChecksumField = 64;               // in the optional header, both kinds
constexpr size_t kPe32DirectoryCountField = 92;
constexpr size_t kPe32PlusDirectoryCountField = 108;
constexpr size_t kDirectoryEntryBytes = 8;
constexpr uint32_t kSecurityDirectory = 4;

constexpr size_t kCertificateHeaderBytes = 8;       // WIN_CERTIFICATE up to its data
constexpr uint16_t kCertificateRevision = 0x0200;
constexpr uint16_t kPkcsSignedData = 0x0002;
constexpr uint32_t kCertificateAlignment = 8;

// Rounds up to a multiple of alignment: RoundUp(13, 8) is (13 + 7) / 8 * 8 = 16, and an aligned 16
// stays 16.
uint32_t RoundUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

}  // namespace

bool CAuthenticodeImage::Read16(size_t offset, uint16_t& value) const
{
    // Tests offset against size_ first and then the room left, so offset + size is never computed
    // and cannot wrap; an offset equal to size_ leaves no room and fails.
    if (offset > size_ || size_ - offset < sizeof(value)) {
        return false;
    }
    // memcpy rather than a cast, since a field offset read from the file need not be aligned.
    std::memcpy(&value, view_ + offset, sizeof(value));
    return true;
}

bool CAuthenticodeImage::Read32(size_t offset, uint32_t& value) const
{
    if (offset > size_ || size_ - offset < sizeof(value)) {
        return false;
    }
    std::memcpy(&value, view_ + offset, sizeof(value));
    return true;
}

bool CAuthenticodeImage::Load(HANDLE file)
{
    LARGE_INTEGER fileSize = {};
    // The size taken here is the bound for every later read, so it is checked before anything is
    // mapped.
    if (file == nullptr || file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &fileSize) || fileSize.QuadPart <= 0 ||
        static_cast<uint64_t>(fileSize.QuadPart) > kMaxImageBytes) {
        return false;
    }
    mapping_.Reset(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping_) {
        return false;
    }
    // Length zero maps the whole file; view_ and size_ are set only after both mapping steps
    // succeed.
    mappedView_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0, 0));
    if (!mappedView_) {
        return false;
    }
    view_ = static_cast<const uint8_t*>(mappedView_.Get());
    size_ = static_cast<size_t>(fileSize.QuadPart);
    return FindHeaders();
}

bool CAuthenticodeImage::FindHeaders()
{
    uint16_t dosMagic = 0;
    uint32_t ntOffset = 0;
    uint32_t ntSignature = 0;
    uint16_t optionalHeaderSize = 0;
    uint16_t magic = 0;
    // The image is at most kMaxImageBytes, so offsets below its size plus a few header sizes cannot wrap.
    if (!Read16(0, dosMagic) || dosMagic != kDosMagic || !Read32(kNtOffsetField, ntOffset) || ntOffset > size_ ||
        !Read32(ntOffset, ntSignature) || ntSignature != kNtSignature ||
        !Read16(size_t{ntOffset} + sizeof(ntSignature) + kOptionalHeaderSizeField, optionalHeaderSize)) {
        return false;
    }
    // The optional header follows the four-byte signature and the 20-byte file header: with
    // ntOffset 0x80 it starts at 0x80 + 4 + 20 = 0x98.
    const size_t optionalHeader = size_t{ntOffset} + sizeof(ntSignature) + kFileHeaderBytes;
    if (!Read16(optionalHeader, magic) || (magic != kPe32Magic && magic != kPe32PlusMagic)) {
        return false;
    }
    const size_t countField =
        optionalHeader + (magic == kPe32Magic ? kPe32DirectoryCountField : kPe32PlusDirectoryCountField);
    uint32_t directoryCount = 0;
    // The directories are numbered from zero, so a count of four or fewer has no security entry.
    if (!Read32(countField, directoryCount) || directoryCount <= kSecurityDirectory) {
        return false;
    }
    checksumOffset_ = optionalHeader + kChecksumField;
    // Each directory entry is eight bytes; for PE32 with the optional header at 0x98 the security
    // entry sits at 0x98 + 92 + 4 + 4 * 8 = 0x118.
    securityEntryOffset_ = countField + sizeof(directoryCount) + kSecurityDirectory * kDirectoryEntryBytes;
    // The entry must lie inside the optional header the file header declared, not merely inside
    // the file.
    if (securityEntryOffset_ + kDirectoryEntryBytes > optionalHeader + optionalHeaderSize) {
        return false;
    }
    uint32_t tableOffset = 0;
    uint32_t tableSize = 0;
    if (!Read32(securityEntryOffset_, tableOffset) || !Read32(securityEntryOffset_ + sizeof(tableOffset), tableSize)) {
        return false;
    }
    return FindCertificateTable(tableOffset, tableSize);
}

// The table must hold exactly one PKCS #7 entry, start on an eight-byte boundary after the headers and
// end where the file ends, its padding zero: then the digest covers every other byte of the file.
bool CAuthenticodeImage::FindCertificateTable(uint32_t tableOffset, uint32_t tableSize)
{
    // The table may not start before the end of the security entry, so the three skipped regions
    // stay in file order; a 4096-byte file with the table at 0xE00 needs a table size of exactly
    // 0x200.
    if (tableOffset % kCertificateAlignment != 0 || tableOffset < securityEntryOffset_ + kDirectoryEntryBytes ||
        tableSize < kCertificateHeaderBytes || tableSize > kMaxCertificateTableBytes || tableOffset > size_ ||
        size_ - tableOffset != tableSize) {
        return false;
    }
    uint32_t entryLength = 0;
    uint16_t revision = 0;
    uint16_t type = 0;
    // dwLength counts the eight header bytes too, so it must exceed them; a 1021-byte entry rounds
    // to a 1024-byte table with three bytes of padding.
    if (!Read32(tableOffset, entryLength) || !Read16(size_t{tableOffset} + 4, revision) ||
        !Read16(size_t{tableOffset} + 6, type) || revision != kCertificateRevision || type != kPkcsSignedData || entryLength <= kCertificateHeaderBytes ||
        entryLength > tableSize || RoundUp(entryLength, kCertificateAlignment) != tableSize) {
        return false;
    }
    // Since the table equals the entry length rounded up to eight, this scans at most seven bytes.
    for (size_t i = size_t{tableOffset} + entryLength; i < size_; ++i) {
        if (view_[i] != 0) {
            return false;
        }
    }
    // Offsets are stored only after every check passed, so a refused table leaves the fields at
    // zero.
    tableOffset_ = tableOffset;
    signatureOffset_ = size_t{tableOffset} + kCertificateHeaderBytes;
    signatureSize_ = entryLength - kCertificateHeaderBytes;
    return true;
}

std::vector<uint8_t> CAuthenticodeImage::Digest(ALG_ID algorithm) const
{
    CDigest digest(algorithm);
    const size_t afterChecksum = checksumOffset_ + sizeof(uint32_t);
    const size_t afterSecurityEntry = securityEntryOffset_ + kDirectoryEntryBytes;
    // Hashes three spans in file order: up to the checksum, from after it to the security entry,
    // and from after that entry to the table; each length is non-negative because the checksum
    // precedes the directories and the table follows the entry.
    digest.Add(view_, checksumOffset_);
    digest.Add(view_ + afterChecksum, securityEntryOffset_ - afterChecksum);
    digest.Add(view_ + afterSecurityEntry, tableOffset_ - afterSecurityEntry);
    return digest.Finish();
}
