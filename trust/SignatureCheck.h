// Authenticode checks of the product's files against the maker's signer name.
#pragma once

#include <windows.h>

#include <string>

// True when the file carries a valid signature whose leaf certificate names the maker. An expired
// certificate is accepted; a chain ending in a root Windows does not trust only when the leaf's public
// key is one the build pinned; a chain that ends nowhere, or has any other error, never, whatever the
// platform's verification answered. A file signed with a pinned key is checked from the file alone, without
// the certificate stores (trust/PinnedSignature.h); any other file by the platform's trust verification.
// With file set, the check reads the file through that open handle.
bool VerifyMakerSignature(const wchar_t* path, HANDLE file = nullptr);

// True when the file's signature chains to a trusted root without error (expired accepted) and its leaf
// names signerName; a null signerName answers true without checking.
bool VerifySignerName(const wchar_t* path, const wchar_t* signerName, HANDLE file = nullptr);

// The maker's signer name compiled into the program.
const wchar_t* MakerSignerName();

// True when the SHA-256 (lower-case hex) of a leaf certificate's SubjectPublicKeyInfo is pinned.
bool IsPinnedLeafKey(const std::string& sha256Hex);
