// A product file held open from its signature check until it has been loaded or started, so that the
// file that was checked is the file that runs: while the handle is held nobody can write to it, delete
// it or rename it, and the check reads it through that same handle.
#pragma once

#include "base/ScopedHandle.h"

#include <string>

class CVerifiedFile {
public:
    CVerifiedFile() = default;
    CVerifiedFile(const CVerifiedFile&) = delete;
    CVerifiedFile& operator=(const CVerifiedFile&) = delete;

    // Opens path for reading, denying writes and deletion; false when it cannot be opened so.
    bool Open(const std::wstring& path);
    // Signature checks through the open handle; false when nothing is open.
    bool IsMakerSigned() const;
    bool IsSignedBy(const wchar_t* signerName) const;

    // Opens path and checks the maker's signature: the two steps every caller needs.
    bool OpenMakerSigned(const std::wstring& path) { return Open(path) && IsMakerSigned(); }

private:
    std::wstring path_;
    UniqueHandle file_;
};
