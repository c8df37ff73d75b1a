/*
 * Loads the 7-Zip archive library after checking its signature, and uses it to unpack an archive
 * embedded as a resource into a fresh temporary folder. Init locates the resource bytes in a
 * module. Unpack writes them to a temporary file, calls Extract7z and returns the extraction
 * folder. RemoveExtractedTree deletes such a folder afterwards. One of the Load7z overloads must
 * succeed before Extract7z is called, because the library handle is kept in module-wide state that
 * is set once and not released here.
 */
#include "config/ResourceUnpack.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/TempName.h"
#include "base/log/SmartLogger.h"
#include "config/ArchiveCallbacks.h"
#include "trust/VerifiedFile.h"

namespace {

constexpr size_t kParentDirChars = 1024;
constexpr DWORD kWriteChunk = 4096;
// Paths shorter than this, such as "C:\", are never removed recursively.
constexpr size_t kMinRemovablePath = 4;

HMODULE g_archiveLibrary = nullptr;

// Writes the bytes in chunks; stops at the first chunk that cannot be written.
void WriteChunks(HANDLE file, const BYTE* data, DWORD size)
{
    for (DWORD offset = 0; offset < size;) {
        // The last chunk carries the remainder, so 10000 bytes go out as 4096, 4096 and 1808.
        const DWORD chunk = size - offset < kWriteChunk ? size - offset : kWriteChunk;
        DWORD written = 0;
        if (!WriteFile(file, data + offset, chunk, &written, nullptr) || written != chunk) {
            return;
        }
        offset += chunk;
    }
}

// Opens the archive and extracts all items; the handler and both callbacks are released in reverse order.
int ExtractWith(archive::IInArchive* handler, const std::wstring& archivePath, const std::wstring& targetDir,
                archive::IProgress* listener)
{
    ComPtr<CInFileStream> input(new CInFileStream());
    if (!input->Open(archivePath)) {
        return -1;
    }
    ComPtr<CArchiveOpenCallback> openCallback(new CArchiveOpenCallback());
    if (handler->Open(input.Get(), nullptr, openCallback.Get()) != S_OK) {
        return -1;
    }
    ComPtr<CArchiveExtractCallback> extractCallback(new CArchiveExtractCallback(handler, targetDir, listener));
    // A null index list with a count of UINT32 max asks the handler to extract every item. FALSE
    // selects extraction rather than testing.
    const HRESULT result = handler->Extract(nullptr, static_cast<UINT32>(-1), FALSE, extractCallback.Get());
    handler->Close();
    return result == S_OK ? 0 : -1;
}

// Loads the library at path when its check accepted it; the caller holds the checked file open meanwhile.
bool LoadCheckedArchiveLibrary(const std::wstring& path, bool accepted)
{
    if (!accepted) {
        Log(L"file[%s] check sign fail.", path.c_str());
        return false;
    }
    g_archiveLibrary = LoadLibraryExW(path.c_str(), nullptr, 0);
    return g_archiveLibrary != nullptr;
}

}  // namespace

bool Load7z(const std::wstring& path)
{
    // Once a library is loaded, later calls of either overload succeed without checking again.
    if (g_archiveLibrary != nullptr) {
        return true;
    }
    CVerifiedFile checked;
    return LoadCheckedArchiveLibrary(path, checked.OpenMakerSigned(path));
}

bool Load7z(CBackgroundCheck& check)
{
    if (g_archiveLibrary != nullptr) {
        return true;
    }
    // Waits for the background signature check to finish before deciding whether to load its file.
    return LoadCheckedArchiveLibrary(check.Path(), check.Wait());
}

int Extract7z(const std::wstring& archivePath, const std::wstring& targetDir, archive::IProgress* listener)
{
    // The target folder is created even when extraction fails afterwards.
    CreateDirectoryTree(targetDir);
    if (g_archiveLibrary == nullptr) {
        return -1;
    }
    auto createObject =
        reinterpret_cast<archive::CreateObjectFn>(GetProcAddress(g_archiveLibrary, "CreateObject"));
    if (createObject == nullptr) {
        return -1;
    }
    ComPtr<archive::IInArchive> handler;
    // The factory needs both the 7z format's class id and the archive interface id. A success code
    // that returns no object still counts as a failure.
    if (createObject(&archive::kSevenZipFormatClassId, &archive::kIidInArchive, handler.PutVoid()) != S_OK ||
        !handler) {
        return -1;
    }
    return ExtractWith(handler.Get(), archivePath, targetDir, listener);
}

bool RemoveExtractedTree(const std::wstring& dir)
{
    if (dir.size() < kMinRemovablePath || !DirectoryExists(dir)) {
        return false;
    }
    SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    bool removed = true;
    ForEachDirectoryEntry(
        dir,
        [&](const std::wstring& name, DWORD attributes) {
            const std::wstring path = PathJoin(dir, name);
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                // The call is written first so that a failure in one subfolder does not stop the
                // rest from being attempted.
                removed = RemoveExtractedTree(path) && removed;
                return;
            }
            // The read-only attribute is cleared first, since DeleteFileW refuses read-only files.
            SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
            removed = DeleteFileW(path.c_str()) && removed;
        },
        L"*.*");
    // The folder itself is removed last, once emptied. The result is false if any entry or the
    // folder itself remained.
    return RemoveDirectoryW(dir.c_str()) && removed;
}

bool CResourceUnpack::Init(HMODULE module, int resourceId, const wchar_t* resourceType)
{
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(resourceId), resourceType);
    if (resource == nullptr) {
        return false;
    }
    HGLOBAL loaded = LoadResource(module, resource);
    // The locked resource points into the module's image, so data_ stays valid only while that
    // module stays loaded.
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        return false;
    }
    data_ = static_cast<const BYTE*>(data);
    size_ = SizeofResource(module, resource);
    return true;
}

bool CResourceUnpack::Unpack(const std::wstring& parentDir, std::wstring& directory)
{
    if (parentDir.empty() || parentDir.size() >= kParentDirChars) {
        return false;
    }
    const std::wstring archivePath = ChooseFreshTempPath(parentDir);
    if (archivePath.empty()) {
        return false;
    }
    // Any file at the chosen path is removed first so that CREATE_NEW, which fails on an existing
    // file, can succeed.
    DeleteFileW(archivePath.c_str());
    {
        // Scoped so that the handle is closed before Extract7z opens the same file.
        UniqueHandle file(CreateFileW(archivePath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            return false;
        }
        WriteChunks(file.Get(), data_, size_);
    }
    const std::wstring targetDir = ChooseFreshTempPath(parentDir);
    if (targetDir.empty()) {
        return false;
    }
    CreateDirectoryTree(targetDir);
    if (Extract7z(archivePath, targetDir, nullptr) != 0) {
        return false;
    }
    DeleteFileW(archivePath.c_str());
    directory = targetDir;
    return true;
}
