#include "trust/DerReader.h"

#include <cstring>

namespace {

// The longest length field read: four bytes, far more than any signature this program reads.
constexpr size_t kMaxLengthBytes = 4;
constexpr uint8_t kLongFormBit = 0x80;
constexpr uint8_t kHighTagNumber = 0x1F;

}  // namespace

bool DerElement::IsOid(const uint8_t* oid, size_t oidSize) const
{
    return tag == der::kOid && valueSize == oidSize && std::memcmp(value, oid, oidSize) == 0;
}

bool CDerReader::Next(DerElement& element)
{
    const uint8_t* cursor = next_;
    if (end_ - cursor < 2) {
        return false;
    }
    const uint8_t tag = *cursor++;
    if ((tag & kHighTagNumber) == kHighTagNumber) {
        return false;
    }
    size_t length = *cursor++;
    if ((length & kLongFormBit) != 0) {
        const size_t lengthBytes = length & ~static_cast<size_t>(kLongFormBit);
        // Zero length bytes is the indefinite form, which DER does not allow.
        if (lengthBytes == 0 || lengthBytes > kMaxLengthBytes || static_cast<size_t>(end_ - cursor) < lengthBytes) {
            return false;
        }
        length = 0;
        for (size_t i = 0; i < lengthBytes; ++i) {
            length = (length << 8) | *cursor++;
        }
    }
    if (static_cast<size_t>(end_ - cursor) < length) {
        return false;
    }
    element.tag = tag;
    element.encoding = next_;
    element.value = cursor;
    element.valueSize = length;
    element.encodingSize = static_cast<size_t>(cursor + length - next_);
    next_ = cursor + length;
    return true;
}
