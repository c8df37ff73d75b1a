// A signature check for files signed with a leaf key the build pinned, made without the platform's
// trust verification and so without opening any certificate store: the PE file's own digest, the
// signer's signature and its self-signed certificate are checked here, from the file alone. It only
// ever accepts or leaves the decision open; whatever it does not accept goes to the platform's full
// check, which then decides. It accepts no file the full check would reject for a pinned key.
#pragma once

#include <windows.h>

enum class PinnedCheck { Accepted, Undecided };

// Accepted when the file carries exactly one Authenticode signature (SHA-1 or SHA-256) that matches its
// contents, made by a self-signed certificate whose public key is pinned, whose display name is
// signerName (ignoring case) and whose usages allow code signing. The file is read through file when
// given; otherwise path is opened here, denying writes while it is read.
PinnedCheck CheckPinnedSignature(const wchar_t* path, HANDLE file, const wchar_t* signerName);
