/*
 * Builds two processor description texts from CPUID: one from the vendor and leaf 1's EDX, the
 * other from the vendor, leaf 1's EAX and the brand string. Each text is read once per process and
 * then handed out as a copy.
 */
#include "sysinfo/ProcessorText.h"

#include "base/Locker.h"
#include "base/StringUtil.h"

#include <cpuid.h>

#include <cstring>

namespace {

struct CpuidRegisters {
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
};

CpuidRegisters Cpuid(unsigned int leaf)
{
    CpuidRegisters r;
    __cpuid(leaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

std::string VendorText()
{
    const CpuidRegisters leaf0 = Cpuid(0);
    char vendor[13] = {};
    // Leaf 0 holds the vendor's 12 characters in EBX, EDX, ECX order; the 13th byte stays zero as
    // the terminator.
    std::memcpy(vendor, &leaf0.ebx, 4);
    std::memcpy(vendor + 4, &leaf0.edx, 4);
    std::memcpy(vendor + 8, &leaf0.ecx, 4);
    return FixedVendorText(vendor);
}

std::string BrandText()
{
    // The brand string needs extended leaves up to 0x80000004; a lower maximum gives an empty
    // brand.
    if (Cpuid(0x80000000).eax < 0x80000004) {
        return std::string();
    }
    char brand[49] = {};
    // Three leaves of 16 bytes each fill 48 bytes, and the last byte stays zero.
    for (unsigned int i = 0; i < 3; ++i) {
        const CpuidRegisters part = Cpuid(0x80000002 + i);
        std::memcpy(brand + 16 * i, &part.eax, 4);
        std::memcpy(brand + 16 * i + 4, &part.ebx, 4);
        std::memcpy(brand + 16 * i + 8, &part.ecx, 4);
        std::memcpy(brand + 16 * i + 12, &part.edx, 4);
    }
    return TrimBlanks(brand);
}

std::string ReadMidText()
{
    return FormatBytes("%s:%08x", VendorText().c_str(), Cpuid(1).edx);
}

std::string ReadMid2Text()
{
    return FormatBytes("%s,%x,", VendorText().c_str(), Cpuid(1).eax) + BrandText();
}

// Reads once under a lock shared by the callers of one text; later calls answer the copy.
class CachedText {
public:
    explicit CachedText(std::string (*read)()) : read_(read) {}

    std::string Get()
    {
        // The lock makes concurrent first callers wait, so read_ runs once and every call returns
        // the same text.
        _BaseModule::CAutoLocker guard(lock_);
        if (!known_) {
            text_ = read_();
            known_ = true;
        }
        return text_;
    }

private:
    std::string (*read_)();
    _BaseModule::CCriticalSection lock_;
    bool known_ = false;
    std::string text_;
};

}  // namespace

std::string FixedVendorText(const std::string& vendor)
{
    return vendor == "GenuineIotel" ? std::string("GenuineIntel") : vendor;
}

std::string ProcessorTextForMid()
{
    static CachedText cache(ReadMidText);
    return cache.Get();
}

std::string ProcessorTextForMid2()
{
    static CachedText cache(ReadMid2Text);
    return cache.Get();
}
