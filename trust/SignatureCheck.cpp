#include "trust/SignatureCheck.h"

#include "base/PathUtil.h"
#include "sysinfo/NtVersion.h"
#include "trust/LeafCertificate.h"
#include "trust/PinnedKeys.h"
#include "trust/PinnedSignature.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstddef>
#include <optional>

#ifndef UNINST_SIGNER_NAME
#error "UNINST_SIGNER_NAME must be defined by the build"
#endif

namespace {

// The record sizes of the original trust structures (the trust data up to and including its UI context).
constexpr DWORD kFileInfoSize = 16;
constexpr DWORD kTrustDataSize = 48;
static_assert(offsetof(WINTRUST_DATA, dwUIContext) + sizeof(DWORD) == kTrustDataSize, "trust data layout");

enum class RootPolicy { AcceptPinnedUntrustedRoot, RequireTrustedRoot };

// Chain errors that leave a chain acceptable: an expired certificate stays the maker's, and the revocation
// state is asked of the cache alone, so "unknown" is the usual answer on a machine that has not fetched the
// issuer's list; a revoked certificate is an error.
constexpr DWORD kToleratedChainErrors =
    CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;

bool ResultAccepted(LONG result, RootPolicy policy)
{
    return result == ERROR_SUCCESS || result == static_cast<LONG>(CERT_E_EXPIRED) ||
           (policy == RootPolicy::AcceptPinnedUntrustedRoot && result == static_cast<LONG>(CERT_E_UNTRUSTEDROOT));
}

// The certificate chain of the first signer of a finished verification, or null when it has no leaf.
PCCERT_CHAIN_CONTEXT SignerChain(HANDLE stateData)
{
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    if (provider == nullptr) {
        return nullptr;
    }
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (signer == nullptr || signer->pChainContext == nullptr || signer->pChainContext->cChain == 0) {
        return nullptr;
    }
    PCERT_SIMPLE_CHAIN chain = signer->pChainContext->rgpChain[0];
    if (chain == nullptr || chain->cElement == 0 || chain->rgpElement[0] == nullptr) {
        return nullptr;
    }
    return signer->pChainContext;
}

// The chain's own status decides, whatever the verification answered: a verifier that calls a chain
// ending nowhere (partial), or one ending in a root nobody trusts, a success does not make it trusted.
// Beyond the tolerated errors, only an untrusted root is accepted, and only under a pinned leaf key.
bool ChainStatusAccepted(DWORD errors, RootPolicy policy, PCCERT_CONTEXT leaf)
{
    errors &= ~kToleratedChainErrors;
    if (errors == CERT_TRUST_NO_ERROR) {
        return true;
    }
    return errors == CERT_TRUST_IS_UNTRUSTED_ROOT && policy == RootPolicy::AcceptPinnedUntrustedRoot &&
           IsPinnedLeafKey(LeafKeyDigest(leaf));
}

// The verification's answer, the chain's status and the expected name on the leaf, each must agree; under
// an untrusted root the leaf's key must be pinned too, since anyone can make a certificate with the maker's name.
bool LeafAccepted(HANDLE stateData, const wchar_t* expected, LONG result, RootPolicy policy)
{
    PCCERT_CHAIN_CONTEXT chain = SignerChain(stateData);
    if (!ResultAccepted(result, policy) || chain == nullptr) {
        return false;
    }
    PCCERT_CONTEXT leaf = chain->rgpChain[0]->rgpElement[0]->pCertContext;
    return leaf != nullptr && LeafNameMatches(leaf, expected) &&
           ChainStatusAccepted(chain->TrustStatus.dwErrorStatus, policy, leaf);
}

// The answer given before any signature is read: false for a missing file, true for every existing file
// on systems before version 6; none when the signature decides.
std::optional<bool> AnswerWithoutSignature(const wchar_t* path)
{
    if (path == nullptr || !PathExists(path)) {
        return false;
    }
    NtVersion version;
    if (GetNtVersionNumbers(version) && version.major < 6) {
        return true;
    }
    return std::nullopt;
}

// The platform's full trust verification, then the leaf's name (and key, under an untrusted root).
bool VerifyWithPlatform(const wchar_t* path, HANDLE file, const wchar_t* expected, RootPolicy policy)
{
    WINTRUST_FILE_INFO fileInfo = {};
    fileInfo.cbStruct = kFileInfoSize;
    fileInfo.pcwszFilePath = path;
    fileInfo.hFile = file;

    WINTRUST_DATA trustData = {};
    trustData.cbStruct = kTrustDataSize;
    trustData.dwUIChoice = WTD_UI_NONE;
    trustData.fdwRevocationChecks = WTD_REVOKE_NONE;
    trustData.dwUnionChoice = WTD_CHOICE_FILE;
    trustData.pFile = &fileInfo;
    trustData.dwStateAction = WTD_STATEACTION_VERIFY;
    trustData.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL | WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trustData);
    const bool accepted = LeafAccepted(trustData.hWVTStateData, expected, result, policy);
    trustData.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trustData);
    return accepted;
}

}  // namespace

const wchar_t* MakerSignerName() { return UNINST_SIGNER_NAME; }

bool IsPinnedLeafKey(const std::string& sha256Hex)
{
    for (const char* pinned : kPinnedLeafKeys) {
        if (sha256Hex == pinned) {
            return true;
        }
    }
    return false;
}

bool VerifyMakerSignature(const wchar_t* path, HANDLE file)
{
    if (const std::optional<bool> answer = AnswerWithoutSignature(path)) {
        return *answer;
    }
    // A file signed with a pinned key is checked without the certificate stores, whose first opening
    // in a process is the slowest part of a check; anything else goes to the platform's check.
    if (CheckPinnedSignature(path, file, MakerSignerName()) == PinnedCheck::Accepted) {
        return true;
    }
    return VerifyWithPlatform(path, file, MakerSignerName(), RootPolicy::AcceptPinnedUntrustedRoot);
}

bool VerifySignerName(const wchar_t* path, const wchar_t* signerName, HANDLE file)
{
    if (signerName == nullptr) {
        return true;
    }
    if (const std::optional<bool> answer = AnswerWithoutSignature(path)) {
        return *answer;
    }
    return VerifyWithPlatform(path, file, signerName, RootPolicy::RequireTrustedRoot);
}
