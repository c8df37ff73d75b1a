// What the signature checks ask of a signer's leaf certificate, whichever way it was found.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>

// The SHA-256 of the certificate's SubjectPublicKeyInfo in lower-case hex; empty when it cannot be made.
std::string LeafKeyDigest(PCCERT_CONTEXT leaf);

// True when the certificate's simple display name equals expected, ignoring case.
bool LeafNameMatches(PCCERT_CONTEXT leaf, const wchar_t* expected);
