/*
 * Decides whether a PE file's Authenticode signature comes from one pinned, self-signed leaf key,
 * without the platform's chain check. CheckPinnedSignature opens or takes the file and loads it
 * through CAuthenticodeImage. SignatureAccepted then parses the PKCS #7 blob with CDerReader, has
 * crypt32 decode the same bytes and requires both readings to agree. It finds the single signer's
 * certificate, holds it to the pin, name, self-signature, key and usage rules, verifies the signer
 * with that key, binds the authenticated attributes to the content and compares the file's own
 * digest with the signed one. Any failure gives Undecided.
 */
#include "trust/PinnedSignature.h"

#include "base/ScopedHandle.h"
#include "trust/AuthenticodeImage.h"
#include "trust/DerReader.h"
#include "crypto/Digest.h"
#include "trust/LeafCertificate.h"
#include "trust/SignatureCheck.h"

#include <wincrypt.h>

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
constexpr DWORD kMinRsaKeyBits = 2048;

// Encoded object identifiers, as they appear inside the signature.
constexpr uint8_t kSignedDataOid[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
// Compared through DerElement::IsOid against an element's value, so these hold the value octets
// alone, without tag or length.
constexpr uint8_t kPeImageDataOid[] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x0F};
constexpr uint8_t kSha1Oid[] = {0x2B, 0x0E, 0x03, 0x02, 0x1A};
constexpr uint8_t kSha256Oid[] = {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};
constexpr uint8_t kIndirectDataOid[] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x04};

// The same identifiers as crypt32 spells them.
constexpr char kIndirectDataOidText[] = "1.3.6.1.4.1.311.2.1.4";
// AttributesBindContent matches the signer's hash algorithm against these texts with strcmp;
// MessageAgrees compares kIndirectDataOidText over sizeof, terminating zero included, with the
// bytes crypt32 returns.
constexpr char kSha1OidText[] = "1.3.14.3.2.26";
constexpr char kSha256OidText[] = "2.16.840.1.101.3.4.2.1";
// SelfSigned accepts a certificate signed with one of these algorithms only.
constexpr const char* kCertificateSignatureOids[] = {szOID_RSA_SHA256RSA, szOID_RSA_SHA384RSA, szOID_RSA_SHA512RSA};
// The only extensions a pinned certificate may mark critical: those the check below understands.
constexpr const char* kUnderstoodCriticalOids[] = {szOID_BASIC_CONSTRAINTS2, szOID_KEY_USAGE, szOID_ENHANCED_KEY_USAGE};

// What the signature says was signed: the SpcIndirectDataContent and the file digest it carries.
struct SignedContent {
    // Keeps both the full encoding and the content octets: crypt32's content may equal either, and
    // the message digest covers only the octets.
    DerElement indirectData;
    ALG_ID imageAlgorithm = 0;
    DerElement imageDigest;
};

// SHA-1 digests are 20 bytes and SHA-256 ones 32; it is asked only about algorithms
// DigestAlgorithmOf returned.
size_t DigestBytes(ALG_ID algorithm) { return algorithm == CALG_SHA1 ? 20 : 32; }

// SHA-1 or SHA-256 from an encoded AlgorithmIdentifier (whose parameters, if any, must be NULL); 0 otherwise.
ALG_ID DigestAlgorithmOf(const DerElement& identifier)
{
    CDerReader fields(identifier);
    DerElement oid;
    DerElement parameters;
    if (!fields.Next(oid)) {
        return 0;
    }
    // Absent parameters pass; present ones must be an empty NULL with nothing after it. The oid's
    // own tag is tested by IsOid below.
    if (fields.Next(parameters) && (parameters.tag != der::kNull || parameters.valueSize != 0 || !fields.AtEnd())) {
        return 0;
    }
    if (oid.IsOid(kSha1Oid, sizeof(kSha1Oid))) {
        return CALG_SHA1;
    }
    return oid.IsOid(kSha256Oid, sizeof(kSha256Oid)) ? CALG_SHA_256 : 0;
}

// SpcIndirectDataContent ::= SEQUENCE { data SEQUENCE { type (PE image), value }, digest DigestInfo }.
bool ReadIndirectData(const DerElement& indirectData, SignedContent& content)
{
    CDerReader fields(indirectData);
    DerElement data;
    DerElement digestInfo;
    DerElement dataType;
    DerElement algorithm;
    // Exactly two sequences and nothing after them, so no field goes unread.
    if (!fields.Next(der::kSequence, data) || !fields.Next(der::kSequence, digestInfo) || !fields.AtEnd()) {
        return false;
    }
    CDerReader dataFields(data);
    // Only the data type is checked; the value beside it is not read.
    if (!dataFields.Next(dataType) || !dataType.IsOid(kPeImageDataOid, sizeof(kPeImageDataOid))) {
        return false;
    }
    CDerReader digestFields(digestInfo);
    if (!digestFields.Next(der::kSequence, algorithm) || !digestFields.Next(der::kOctetString, content.imageDigest) ||
        !digestFields.AtEnd()) {
        return false;
    }
    content.imageAlgorithm = DigestAlgorithmOf(algorithm);
    content.indirectData = indirectData;
    // The octet string must fit the algorithm: a SHA-256 identifier with a 20-byte digest is
    // refused.
    return content.imageAlgorithm != 0 && content.imageDigest.valueSize == DigestBytes(content.imageAlgorithm);
}

// ContentInfo { signedData, [0] SignedData { version, digestAlgorithms, encapContentInfo { indirect data,
// [0] SpcIndirectDataContent }, ... } }. message receives the ContentInfo; nothing but zeros may follow it.
bool ReadSignedContent(const uint8_t* data, size_t size, DerElement& message, SignedContent& content)
{
    CDerReader blob(data, size);
    if (!blob.Next(der::kSequence, message)) {
        return false;
    }
    // crypt32 is later given only message.encoding, so a nonzero byte after it would be data
    // neither reading saw.
    for (size_t i = message.encodingSize; i < size; ++i) {
        if (data[i] != 0) {
            return false;
        }
    }
    CDerReader info(message);
    DerElement type, explicitContent, signedData, version, digestAlgorithms, encapsulated, innerType, innerContent,
        indirectData;
    if (!info.Next(type) || !type.IsOid(kSignedDataOid, sizeof(kSignedDataOid)) ||
        !info.Next(der::kContextZero, explicitContent)) {
        return false;
    }
    CDerReader outer(explicitContent);
    if (!outer.Next(der::kSequence, signedData)) {
        return false;
    }
    CDerReader fields(signedData);
    // version and digestAlgorithms need only the right tags; their values are not read here.
    if (!fields.Next(der::kInteger, version) || !fields.Next(der::kSet, digestAlgorithms) ||
        !fields.Next(der::kSequence, encapsulated)) {
        return false;
    }
    CDerReader encapsulatedFields(encapsulated);
    // Signed content other than indirect data, or anything after its [0], is refused.
    if (!encapsulatedFields.Next(innerType) || !innerType.IsOid(kIndirectDataOid, sizeof(kIndirectDataOid)) ||
        !encapsulatedFields.Next(der::kContextZero, innerContent) || !encapsulatedFields.AtEnd()) {
        return false;
    }
    CDerReader inner(innerContent);
    return inner.Next(der::kSequence, indirectData) && inner.AtEnd() && ReadIndirectData(indirectData, content);
}

// Asks for the size first, fills a buffer of that size and trims to what the second call reports;
// a failed or empty parameter comes back empty.
std::vector<BYTE> MessageParam(HCRYPTMSG message, DWORD type, DWORD index)
{
    DWORD size = 0;
    if (!CryptMsgGetParam(message, type, index, nullptr, &size) || size == 0) {
        return {};
    }
    std::vector<BYTE> value(size);
    if (!CryptMsgGetParam(message, type, index, value.data(), &size)) {
        return {};
    }
    value.resize(size);
    return value;
}

bool MessageDword(HCRYPTMSG message, DWORD type, DWORD& value)
{
    DWORD size = sizeof(value);
    // The reported size must stay four bytes, so a parameter of another shape is not taken as a
    // DWORD.
    return CryptMsgGetParam(message, type, 0, &value, &size) && size == sizeof(value);
}

bool SameBytes(const std::vector<BYTE>& bytes, const uint8_t* data, size_t size)
{
    return bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0;
}

bool OneOf(const char* oid, const char* const* oids, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(oid, oids[i]) == 0) {
            return true;
        }
    }
    return false;
}

// crypt32 must read the same message: a signed one, of indirect data, with the content parsed here.
bool MessageAgrees(HCRYPTMSG message, const SignedContent& content)
{
    DWORD type = 0;
    const std::vector<BYTE> innerType = MessageParam(message, CMSG_INNER_CONTENT_TYPE_PARAM, 0);
    const std::vector<BYTE> body = MessageParam(message, CMSG_CONTENT_PARAM, 0);
    const DerElement& indirect = content.indirectData;
    // crypt32 may hand back the content with or without its own tag and length, so either form
    // passes, but only with the bytes ReadSignedContent parsed.
    return MessageDword(message, CMSG_TYPE_PARAM, type) && type == CMSG_SIGNED &&
           SameBytes(innerType, reinterpret_cast<const uint8_t*>(kIndirectDataOidText), sizeof(kIndirectDataOidText)) &&
           (SameBytes(body, indirect.encoding, indirect.encodingSize) ||
            SameBytes(body, indirect.value, indirect.valueSize));
}

// The single value of the authenticated attribute oid, or null when it is absent, repeated or many-valued.
const CRYPT_ATTR_BLOB* SingleAttribute(const CMSG_SIGNER_INFO& signer, const char* oid)
{
    const CRYPT_ATTR_BLOB* found = nullptr;
    for (DWORD i = 0; i < signer.AuthAttrs.cAttr; ++i) {
        const CRYPT_ATTRIBUTE& attribute = signer.AuthAttrs.rgAttr[i];
        if (std::strcmp(attribute.pszObjId, oid) != 0) {
            continue;
        }
        // A second attribute with the same oid, or one with zero or several values, ends the
        // search with null, so a later duplicate cannot hide behind a first match.
        if (found != nullptr || attribute.cValue != 1) {
            return nullptr;
        }
        found = &attribute.rgValue[0];
    }
    return found;
}

// The authenticated attributes must name indirect data as the content type and carry its digest: the
// signature covers these attributes, so the digest binds the signed content to the signature.
bool AttributesBindContent(const CMSG_SIGNER_INFO& signer, const SignedContent& content)
{
    ALG_ID algorithm = 0;
    // The signer's hash must be SHA-1 or SHA-256, and may differ from the algorithm of the file
    // digest inside the content.
    if (std::strcmp(signer.HashAlgorithm.pszObjId, kSha1OidText) == 0) {
        algorithm = CALG_SHA1;
    } else if (std::strcmp(signer.HashAlgorithm.pszObjId, kSha256OidText) == 0) {
        algorithm = CALG_SHA_256;
    } else {
        return false;
    }
    const CRYPT_ATTR_BLOB* contentType = SingleAttribute(signer, szOID_PKCS_9_CONTENT_TYPE);
    const CRYPT_ATTR_BLOB* messageDigest = SingleAttribute(signer, szOID_PKCS_9_MESSAGE_DIGEST);
    if (contentType == nullptr || messageDigest == nullptr) {
        return false;
    }
    DerElement typeOid;
    DerElement digest;
    CDerReader typeReader(contentType->pbData, contentType->cbData);
    CDerReader digestReader(messageDigest->pbData, messageDigest->cbData);
    // Each attribute value must be exactly one element: an oid equal to indirect data, and one
    // octet string.
    if (!typeReader.Next(typeOid) || !typeReader.AtEnd() || !typeOid.IsOid(kIndirectDataOid, sizeof(kIndirectDataOid)) ||
        !digestReader.Next(der::kOctetString, digest) || !digestReader.AtEnd()) {
        return false;
    }
    // The digest covers the content octets of the SpcIndirectDataContent, without its tag and length.
    const std::vector<uint8_t> actual = DigestOf(algorithm, content.indirectData.value, content.indirectData.valueSize);
    // An empty result from a failed hash is refused rather than compared.
    return !actual.empty() && SameBytes(actual, digest.value, digest.valueSize);
}

// The one certificate of the message with the signer's issuer and serial number; null when none or several.
UniqueCertContext SignerCertificate(HCRYPTMSG message, const CMSG_SIGNER_INFO& signer)
{
    DWORD count = 0;
    if (!MessageDword(message, CMSG_CERT_COUNT_PARAM, count)) {
        return UniqueCertContext();
    }
    UniqueCertContext found;
    for (DWORD i = 0; i < count; ++i) {
        const std::vector<BYTE> encoded = MessageParam(message, CMSG_CERT_PARAM, i);
        // A certificate that fails to decode is skipped; only a decoded match counts.
        UniqueCertContext certificate(
            CertCreateCertificateContext(X509_ASN_ENCODING, encoded.data(), static_cast<DWORD>(encoded.size())));
        if (!certificate) {
            continue;
        }
        const CERT_INFO& info = *certificate.Get()->pCertInfo;
        if (!CertCompareCertificateName(X509_ASN_ENCODING, const_cast<CERT_NAME_BLOB*>(&info.Issuer),
                                        const_cast<CERT_NAME_BLOB*>(&signer.Issuer)) ||
            !CertCompareIntegerBlob(const_cast<CRYPT_INTEGER_BLOB*>(&info.SerialNumber),
                                    const_cast<CRYPT_INTEGER_BLOB*>(&signer.SerialNumber))) {
            continue;
        }
        // Two certificates with the signer's issuer and serial number make the signer ambiguous,
        // so neither is used.
        if (found) {
            return UniqueCertContext();
        }
        found = std::move(certificate);
    }
    return found;
}

bool SelfSigned(PCCERT_CONTEXT leaf)
{
    CERT_INFO& info = *leaf->pCertInfo;
    // The issuer must equal the subject, the algorithm be one listed, and the signature verify
    // with the certificate's own key.
    return CertCompareCertificateName(X509_ASN_ENCODING, &info.Issuer, &info.Subject) &&
           OneOf(info.SignatureAlgorithm.pszObjId, kCertificateSignatureOids, std::size(kCertificateSignatureOids)) &&
           CryptVerifyCertificateSignatureEx(0, X509_ASN_ENCODING, CRYPT_VERIFY_CERT_SIGN_SUBJECT_CERT,
                                             const_cast<CERT_CONTEXT*>(leaf), CRYPT_VERIFY_CERT_SIGN_ISSUER_CERT,
                                             const_cast<CERT_CONTEXT*>(leaf), 0, nullptr);
}

bool StrongRsaKey(PCCERT_CONTEXT leaf)
{
    CERT_PUBLIC_KEY_INFO& key = leaf->pCertInfo->SubjectPublicKeyInfo;
    // CertGetPublicKeyLength gives 0 when it cannot tell the length, which fails the 2048-bit
    // floor.
    return std::strcmp(key.Algorithm.pszObjId, szOID_RSA_RSA) == 0 &&
           CertGetPublicKeyLength(X509_ASN_ENCODING, &key) >= kMinRsaKeyBits;
}

// No critical extension the check does not understand; key usage, when present, allows signatures, and
// extended key usage, when present, allows code signing.
bool UsageAllowsCodeSigning(PCCERT_CONTEXT leaf)
{
    CERT_INFO& info = *leaf->pCertInfo;
    for (DWORD i = 0; i < info.cExtension; ++i) {
        const CERT_EXTENSION& extension = info.rgExtension[i];
        if (extension.fCritical &&
            !OneOf(extension.pszObjId, kUnderstoodCriticalOids, std::size(kUnderstoodCriticalOids))) {
            return false;
        }
    }
    BYTE keyUsage = 0;
    // CertGetIntendedKeyUsage returns false when there is no key usage extension, which leaves
    // usage open; when present, the digital-signature bit must be set.
    if (CertGetIntendedKeyUsage(X509_ASN_ENCODING, &info, &keyUsage, sizeof(keyUsage)) &&
        (keyUsage & CERT_DIGITAL_SIGNATURE_KEY_USAGE) == 0) {
        return false;
    }
    PCERT_EXTENSION usage = CertFindExtension(szOID_ENHANCED_KEY_USAGE, info.cExtension, info.rgExtension);
    if (usage == nullptr) {
        return true;
    }
    void* decoded = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ENHANCED_KEY_USAGE, usage->Value.pbData, usage->Value.cbData,
                             CRYPT_DECODE_ALLOC_FLAG, nullptr, &decoded, &size)) {
        return false;
    }
    // The decoded list was allocated by the decoder and is freed here on every return below.
    const UniqueLocalMem owned(decoded);
    const auto* usages = static_cast<const CERT_ENHKEY_USAGE*>(decoded);
    // A present extended key usage without the code-signing purpose refuses the certificate.
    for (DWORD i = 0; i < usages->cUsageIdentifier; ++i) {
        if (std::strcmp(usages->rgpszUsageIdentifier[i], szOID_PKIX_KP_CODE_SIGNING) == 0) {
            return true;
        }
    }
    return false;
}

// A leaf that the platform's check would take as its own untrusted root, with the pinned key and the name.
bool LeafAccepted(PCCERT_CONTEXT leaf, const wchar_t* signerName)
{
    // The pin is tested first, so a certificate with another key is refused before any other test
    // runs.
    return IsPinnedLeafKey(LeafKeyDigest(leaf)) && LeafNameMatches(leaf, signerName) && SelfSigned(leaf) &&
           StrongRsaKey(leaf) && UsageAllowsCodeSigning(leaf);
}

bool SignerVerifies(HCRYPTMSG message, PCCERT_CONTEXT leaf)
{
    // Verifies signer 0, the only one SignatureAccepted allows, directly against the leaf's public
    // key, so no store or chain is consulted.
    CMSG_CTRL_VERIFY_SIGNATURE_EX_PARA verify = {};
    verify.cbSize = sizeof(verify);
    verify.dwSignerIndex = 0;
    verify.dwSignerType = CMSG_VERIFY_SIGNER_PUBKEY;
    verify.pvSigner = &leaf->pCertInfo->SubjectPublicKeyInfo;
    return CryptMsgControl(message, 0, CMSG_CTRL_VERIFY_SIGNATURE_EX, &verify) != FALSE;
}

bool SignatureAccepted(const CAuthenticodeImage& image, const wchar_t* signerName)
{
    DerElement encoded;
    SignedContent content;
    if (!ReadSignedContent(image.Signature(), image.SignatureSize(), encoded, content)) {
        return false;
    }
    // crypt32 receives exactly the ContentInfo parsed above, in one final update.
    UniqueCryptMsg message(CryptMsgOpenToDecode(kEncoding, 0, 0, 0, nullptr, nullptr));
    if (!message || !CryptMsgUpdate(message.Get(), encoded.encoding, static_cast<DWORD>(encoded.encodingSize), TRUE) ||
        !MessageAgrees(message.Get(), content)) {
        return false;
    }
    DWORD signers = 0;
    const std::vector<BYTE> signerBytes = MessageParam(message.Get(), CMSG_SIGNER_INFO_PARAM, 0);
    // The size check comes before the cast, so the CMSG_SIGNER_INFO read below lies inside the
    // buffer.
    if (!MessageDword(message.Get(), CMSG_SIGNER_COUNT_PARAM, signers) || signers != 1 ||
        signerBytes.size() < sizeof(CMSG_SIGNER_INFO)) {
        return false;
    }
    const auto& signer = *reinterpret_cast<const CMSG_SIGNER_INFO*>(signerBytes.data());
    const UniqueCertContext leaf = SignerCertificate(message.Get(), signer);
    // The attributes are bound to the content only after the signature over them has verified with
    // the pinned key.
    if (!leaf || !LeafAccepted(leaf.Get(), signerName) || !SignerVerifies(message.Get(), leaf.Get()) ||
        !AttributesBindContent(signer, content)) {
        return false;
    }
    // Last, the file is hashed with the algorithm the content names and must equal the signed
    // digest.
    const std::vector<uint8_t> fileDigest = image.Digest(content.imageAlgorithm);
    return !fileDigest.empty() && SameBytes(fileDigest, content.imageDigest.value, content.imageDigest.valueSize);
}

}  // namespace

PinnedCheck CheckPinnedSignature(const wchar_t* path, HANDLE file, const wchar_t* signerName)
{
    // Without a signer name nothing can match, so no decision is made.
    if (signerName == nullptr) {
        return PinnedCheck::Undecided;
    }
    UniqueHandle opened;
    // A file opened here shares reads only, so no writer can change it while it is hashed.
    if (file == nullptr) {
        if (path == nullptr) {
            return PinnedCheck::Undecided;
        }
        opened.Reset(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
        file = opened.Get();
    }
    CAuthenticodeImage image;
    // opened is declared before image, so the mapping is released before the handle closes.
    if (!image.Load(file) || !SignatureAccepted(image, signerName)) {
        return PinnedCheck::Undecided;
    }
    return PinnedCheck::Accepted;
}
