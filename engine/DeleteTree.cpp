#include "engine/DeleteTree.h"

#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "engine/MoveToTemp.h"
#include "engine/UninstallSummary.h"

#include <windows.h>

namespace {

bool IsDirectory(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A directory that is entered: a real one, not a link to somewhere else.
bool IsRealDirectory(DWORD attributes) { return IsDirectory(attributes) && !IsReparsePoint(attributes); }

// The extension of a file name including its dot; empty without one.
std::wstring ExtensionOf(const std::wstring& name)
{
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

bool DeleteNowOrReset(const std::wstring& path)
{
    if (DeleteFileW(path.c_str()) || !PathExists(path)) {
        return true;
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace

void PurgeFile(const std::wstring& path)
{
    if (DeleteNowOrReset(path)) {
        return;
    }
    std::wstring moved;
    const std::wstring scheduled = MoveToTemp(path, moved) ? moved : path;
    if (!ScheduleDeleteAtRestart(scheduled)) {
        summary::CountFailure();
    }
    Log(L"delete file:%s by pending:%s", path.c_str(), scheduled.c_str());
}

bool HasExtension(const std::wstring& name, const std::wstring& extension)
{
    return EqualsNoCase(ExtensionOf(name), extension);
}

bool IsAcceptedTreePath(const std::wstring& dir) { return !dir.empty() && dir.size() < MAX_PATH; }

bool IsAcceptedTreeRoot(const std::wstring& dir)
{
    if (!IsAcceptedTreePath(dir)) {
        return false;
    }
    if (IsReparsePoint(GetFileAttributesW(dir.c_str()))) {
        Log(L"%s is a link, not entered", dir.c_str());
        return false;
    }
    return true;
}

bool DeleteListedTree(const std::wstring& dir, const TreeListing& listing, LeftoverList& leftovers,
                      const FileProgress& progress)
{
    if (!IsAcceptedTreeRoot(dir)) {
        return false;
    }
    for (const TreeListing::Entry& entry : listing.entries) {
        const std::wstring path = PathJoin(dir, entry.name);
        if (entry.below) {
            DeleteListedTree(path, *entry.below, leftovers, progress);
            continue;
        }
        DeleteEntryOrQueue(path, entry.attributes, leftovers);
        if (progress && !IsDirectory(entry.attributes)) {
            progress();
        }
    }
    // An emptied directory goes at once; only one that refuses takes the way of the fallbacks, which reads
    // its attributes again (three times), a cost every directory of a large tree would otherwise pay.
    if (!RemoveDirectoryW(dir.c_str())) {
        DeleteFileOrQueue(dir, leftovers);
    }
    return true;
}

bool DeleteTreeTracked(const std::wstring& dir, LeftoverList& leftovers, const FileProgress& progress)
{
    if (!IsAcceptedTreeRoot(dir)) {
        return false;
    }
    TreeListing listing;
    int files = 0;
    ListTree(dir, listing, files);
    return DeleteListedTree(dir, listing, leftovers, progress);
}

bool DeleteTreeForce(const std::wstring& dir)
{
    if (!IsAcceptedTreeRoot(dir)) {
        return false;
    }
    const DWORD own = GetFileAttributesW(dir.c_str());
    if (own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesW(dir.c_str(), own & ~FILE_ATTRIBUTE_READONLY);
    }
    ForEachDirectoryEntry(dir, [&](const std::wstring& name, DWORD attributes) {
        const std::wstring path = PathJoin(dir, name);
        if (IsRealDirectory(attributes)) {
            DeleteTreeForce(path);
        } else if (IsDirectory(attributes)) {
            if (!RemoveDirectoryW(path.c_str())) {
                ScheduleDeleteAtRestart(path);
            }
        } else {
            DeleteOrPending(path);
        }
    });
    ShellDelete(dir);
    // What was in use leaves the directory behind; it goes after its files at the restart.
    if (PathExists(dir)) {
        ScheduleDeleteAtRestart(dir);
    }
    return true;
}

bool PurgeExtension(const std::wstring& dir, const std::wstring& extension)
{
    if (!IsAcceptedTreePath(dir)) {
        return false;
    }
    ForEachDirectoryEntry(
        dir,
        [&](const std::wstring& name, DWORD attributes) {
            const std::wstring path = PathJoin(dir, name);
            if (IsRealDirectory(attributes)) {
                PurgeExtension(path, extension);
            } else if (!IsDirectory(attributes) && HasExtension(name, extension)) {
                PurgeFile(path);
            }
        },
        L"*.*");
    return true;
}
