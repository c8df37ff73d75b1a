// Authenticode checks of the product's files against the maker's signer name.
#pragma once

#include <windows.h>

#include <string>

// True when the file carries a valid signature whose leaf certificate names the maker. An expired
// certificate is accepted; a chain ending in a root Windows does not trust only when the leaf's public
// key is one the build pinned. With file set, the check reads the file through that open handle.
bool VerifyMakerSignature(const wchar_t* path, HANDLE file = nullptr);

// True when the file's signature chains to a trusted root (expired accepted) and its leaf names signerName;
// a null signerName answers true without checking.
bool VerifySignerName(const wchar_t* path, const wchar_t* signerName, HANDLE file = nullptr);

// The longest a check waits for the warm-up (and the warm-up's owner for its thread) before going on alone.
inline constexpr DWORD kWarmUpWaitMs = 10000;

// Starts readying the check machinery (trust providers, certificate stores, the chain engine) on a thread
// of its own, and answers that thread (null when none could be started). Until it ends, every check waits
// for it, at most kWarmUpWaitMs, then finds the machinery ready.
HANDLE StartCheckWarmUp();

// The maker's signer name compiled into the program.
const wchar_t* MakerSignerName();

// True when the SHA-256 (lower-case hex) of a leaf certificate's SubjectPublicKeyInfo is pinned.
bool IsPinnedLeafKey(const std::string& sha256Hex);
