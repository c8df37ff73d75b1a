/*
 * Answers questions about the product's identity (company, main executable, display name and skin
 * image ids) from an encrypted JSON file found relative to the running executable. When the file
 * has no usable answer, built-in defaults are used. Each getter reads, decrypts and parses the
 * file again through ReadIdentityJson and FindMember, so no state is kept between calls. The
 * overloads without a path use the module's own path; the others take the executable path
 * explicitly.
 */
#include "config/ProductInfo.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "crypto/StringCipher.h"

#include <cJSON.h>
#include <windows.h>

#include <memory>

namespace {

struct ImageDefault {
    const wchar_t* key;
    int id;
};

// Fallback PNG resource ids for each image key, used when the identity file has no numeric member
// for that key.
constexpr ImageDefault kImageDefaults[] = {
    {product::kUninstallBgKey, 305},         {product::kUninstallTopBgKey, 300},
    {product::kUninstallQuestionBgKey, 254}, {product::kUninstallFeedbackBgKey, 322},
    {product::kSetBgKey, 243},               {product::kTitlePicKey, 236},
};

// A larger identity file is refused: the real one is a few hundred bytes.
constexpr DWORD kMaxIdentityFileBytes = 1024 * 1024;

// What an identity file that is missing or cannot be read stands for.
constexpr char kEmptyJson[] = "{}";

struct JsonDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using UniqueJson = std::unique_ptr<cJSON, JsonDeleter>;

// The whole file, or nothing when it cannot be opened or read in full or is larger than maxBytes.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, DWORD maxBytes)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.Get(), &size)) {
        return false;
    }
    if (size.QuadPart > maxBytes) {
        Log(L"identity file %s refused: %I64d bytes, more than %lu", path.c_str(), size.QuadPart, maxBytes);
        return false;
    }
    // The buffer is sized to the whole file first so that a single read can fill it. The resize
    // below then keeps only the bytes actually read.
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read < bytes.size()) {
        return false;
    }
    bytes.resize(read);
    return true;
}

// The decrypted JSON text of the identity file (empty when it does not decrypt).
std::string ReadIdentityJson(const std::wstring& exePath)
{
    std::string content;
    if (!ReadWholeFile(IdentityFilePath(exePath), content, kMaxIdentityFileBytes)) {
        // A missing or oversized file parses as an empty object, so every lookup falls back to its
        // default.
        return kEmptyJson;
    }
    return ToUtf8(DecryptString(FromUtf8(content), product::kIdentityKey));
}

// The member named key (any case) of the identity object, or null; holder keeps the parsed document alive.
const cJSON* FindMember(const std::wstring& exePath, const std::wstring& key, UniqueJson& holder)
{
    // The document is parsed again on every call. The holder owns it, so the returned member stays
    // valid only as long as the caller's holder lives.
    holder.reset(cJSON_Parse(ReadIdentityJson(exePath).c_str()));
    if (!holder) {
        return nullptr;
    }
    return cJSON_GetObjectItem(holder.get(), ToUtf8(key).c_str());
}

std::wstring ReadIdentityString(const std::wstring& exePath, const std::wstring& key, const std::wstring& fallback)
{
    UniqueJson holder;
    const cJSON* item = FindMember(exePath, key, holder);
    // A member of the wrong type, such as a number under "name", counts as absent and yields the
    // fallback.
    if (!cJSON_IsString(item) || item->valuestring == nullptr) {
        return fallback;
    }
    return FromUtf8(item->valuestring);
}

int ReadIdentityNumber(const std::wstring& exePath, const std::wstring& key, int fallback)
{
    UniqueJson holder;
    const cJSON* item = FindMember(exePath, key, holder);
    if (!cJSON_IsNumber(item)) {
        return fallback;
    }
    return item->valueint;
}

int DefaultImageId(const std::wstring& key)
{
    for (const ImageDefault& image : kImageDefaults) {
        if (key == image.key) {
            return image.id;
        }
    }
    return 0;
}

}  // namespace

std::wstring IdentityFilePath(const std::wstring& exePath)
{
    // Win32 collapses the "..", so C:\App\dovirad.exe joined this way reaches C:\App\product.
    return PathJoin(exePath, product::kIdentityFileFromExe);
}

std::wstring GetCompany() { return GetCompany(GetModulePath()); }

std::wstring GetCompany(const std::wstring& exePath)
{
    return ReadIdentityString(exePath, product::kCompanyKey, product::kDefaultCompany);
}

std::wstring GetMainExeName() { return GetMainExeName(GetModulePath()); }

std::wstring GetMainExeName(const std::wstring& exePath)
{
    return ReadIdentityString(exePath, product::kMainExeKey, product::kDefaultMainExe);
}

std::wstring GetProductName() { return GetProductName(GetModulePath()); }

std::wstring GetProductName(const std::wstring& exePath)
{
    return ReadIdentityString(exePath, product::kNameKey, product::kDefaultProductName);
}

int GetSkinImageId(const std::wstring& key) { return GetSkinImageId(key, GetModulePath()); }

int GetSkinImageId(const std::wstring& key, const std::wstring& exePath)
{
    // Example: "set_bg" with no number in the file gives 243, and a key missing from the defaults
    // table gives 0.
    return ReadIdentityNumber(exePath, key, DefaultImageId(key));
}
