/*
 * Opens a file sharing only reads, so it cannot be written, deleted or renamed while held. It then
 * runs the signature checks through that same handle.
 */
#include "trust/VerifiedFile.h"

#include "trust/SignatureCheck.h"

#include <windows.h>

bool CVerifiedFile::Open(const std::wstring& path)
{
    path_ = path;
    // path_ is kept even when opening fails, but the checks then answer false because file_ is
    // empty.
    file_.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file_);
}

bool CVerifiedFile::IsMakerSigned() const { return file_ && VerifyMakerSignature(path_.c_str(), file_.Get()); }

bool CVerifiedFile::IsSignedBy(const wchar_t* signerName) const
{
    return file_ && VerifySignerName(path_.c_str(), signerName, file_.Get());
}
