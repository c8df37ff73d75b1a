// Signature checks under a trusted made-up CA, each in a process of its own: Wine's certificate stores
// read the root store once per process, so a CA trusted after a process's first check stays unknown to
// it. The test trusts the CA in one run, checks in others, and takes the trust back in a last one.
// Usage: trusted_chain_check trust|distrust CA.der   (exit code 0 done, 2 failed)
//        trusted_chain_check FILE [SIGNER]           (the maker's signature, or SIGNER's; 0 accepted, 1 refused)
#include "base/ScopedHandle.h"
#include "trust/SignatureCheck.h"

#include <windows.h>
#include <wincrypt.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> ReadAll(const wchar_t* path)
{
    UniqueHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    const DWORD size = file ? GetFileSize(file.Get(), nullptr) : INVALID_FILE_SIZE;
    if (size == INVALID_FILE_SIZE) {
        return {};
    }
    std::vector<BYTE> data(size);
    DWORD read = 0;
    return ReadFile(file.Get(), data.data(), size, &read, nullptr) && read == size ? data : std::vector<BYTE>{};
}

// The registry key of a certificate in the user's trusted roots: named by its SHA-1 thumbprint.
std::wstring RootKeyOf(PCCERT_CONTEXT certificate)
{
    BYTE hash[20] = {};
    DWORD size = sizeof(hash);
    if (!CertGetCertificateContextProperty(certificate, CERT_HASH_PROP_ID, hash, &size) || size != sizeof(hash)) {
        return std::wstring();
    }
    std::wstring key = L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";
    for (BYTE b : hash) {
        wchar_t digits[3] = {};
        swprintf(digits, 3, L"%02X", b);
        key += digits;
    }
    return key;
}

// Adds the certificate to the user's trusted roots, or removes it from them. Wine keeps a root removed
// through the certificate store functions in the registry, so the removal deletes its key.
bool ChangeTrust(const wchar_t* caPath, bool trust)
{
    const std::vector<BYTE> ca = ReadAll(caPath);
    PCCERT_CONTEXT certificate =
        ca.empty() ? nullptr
                   : CertCreateCertificateContext(X509_ASN_ENCODING, ca.data(), static_cast<DWORD>(ca.size()));
    if (certificate == nullptr) {
        return false;
    }
    bool done = false;
    if (trust) {
        HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        done = root != nullptr &&
               CertAddCertificateContextToStore(root, certificate, CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
        if (root != nullptr) {
            CertCloseStore(root, 0);
        }
    } else {
        const std::wstring key = RootKeyOf(certificate);
        done = !key.empty() && RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()) == ERROR_SUCCESS;
    }
    CertFreeCertificateContext(certificate);
    return done;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && (wcscmp(argv[1], L"trust") == 0 || wcscmp(argv[1], L"distrust") == 0)) {
        return ChangeTrust(argv[2], wcscmp(argv[1], L"trust") == 0) ? 0 : 2;
    }
    if (argc < 2) {
        return 2;
    }
    const bool accepted = argc > 2 ? VerifySignerName(argv[1], argv[2]) : VerifyMakerSignature(argv[1]);
    return accepted ? 0 : 1;
}
