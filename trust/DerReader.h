// Reads DER-encoded ASN.1 element by element from a byte range. Only definite lengths are read, and
// every length is checked against the range before anything is touched: a malformed or truncated
// element ends the reading instead of reaching outside the range.
#pragma once

#include <cstddef>
#include <cstdint>

// One element: its tag, the whole encoding (tag, length and value) and the value alone.
struct DerElement {
    uint8_t tag = 0;
    const uint8_t* encoding = nullptr;
    size_t encodingSize = 0;
    const uint8_t* value = nullptr;
    size_t valueSize = 0;

    // True when the element is an object identifier whose encoded value equals oid (oidSize bytes).
    bool IsOid(const uint8_t* oid, size_t oidSize) const;
};

class CDerReader {
public:
    CDerReader(const uint8_t* data, size_t size) : next_(data), end_(data + size) {}
    // Reads the elements inside a constructed element.
    explicit CDerReader(const DerElement& outer) : CDerReader(outer.value, outer.valueSize) {}

    // Reads the next element; false at the end of the range or when the element is malformed.
    bool Next(DerElement& element);
    // Reads the next element and answers whether it was read and carries the tag.
    bool Next(uint8_t tag, DerElement& element) { return Next(element) && element.tag == tag; }
    bool AtEnd() const { return next_ == end_; }

private:
    const uint8_t* next_;
    const uint8_t* end_;
};

namespace der {
inline constexpr uint8_t kInteger = 0x02;
inline constexpr uint8_t kOctetString = 0x04;
inline constexpr uint8_t kNull = 0x05;
inline constexpr uint8_t kOid = 0x06;
inline constexpr uint8_t kSequence = 0x30;
inline constexpr uint8_t kSet = 0x31;
inline constexpr uint8_t kContextZero = 0xA0;  // [0], constructed
}  // namespace der
