/*
 * Single-path deletions built on held folders. HoldFolderOf opens the containing folder, and the
 * entry is addressed inside it by its long name. The resulting EntryFate decides between success,
 * a leftover entry and restart-time scheduling. A directory, or an entry that turns out to be one,
 * goes to CTreeRemoval with its survivors kept. Summary counters record removals and failed
 * schedulings.
 */
#include "engine/FileDelete.h"

#include "base/PathUtil.h"
#include "base/log/SmartLogger.h"
#include "engine/TreeRemoval.h"
#include "engine/UninstallSummary.h"

namespace {

bool IsAbsence(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// The file's own name in its long form ("UNINST~1.EXE" is "Uninstall.exe"), as the system names the entry
// it opens; the name as written when the path leads nowhere.
std::wstring LongNameOf(const std::wstring& path)
{
    // The buffer allows paths longer than MAX_PATH. A length of 0, meaning failure, or one that
    // does not fit falls back to the path as written, so a missing file still gets its written
    // name.
    wchar_t longForm[MAX_PATH * 4] = {};
    const DWORD length = GetLongPathNameW(path.c_str(), longForm, MAX_PATH * 4);
    return PathFileName(length > 0 && length < MAX_PATH * 4 ? std::wstring(longForm, length) : path);
}

}  // namespace

HeldDirectory HoldFolderOf(const std::wstring& path, DWORD* error)
{
    std::wstring folder = PathDirectory(path);
    // A file in a drive root gives the folder "C:", which names the drive's current directory, so
    // the backslash is added to make "C:\".
    if (folder.size() == 2 && folder[1] == L':') {
        folder += L'\\';
    }
    return HeldDirectory::OpenFollowing(folder, error);
}

bool DeleteFileOrQueue(const std::wstring& path, LeftoverList& leftovers)
{
    return DeleteEntryOrQueue(path, GetFileAttributesW(path.c_str()), leftovers);
}

bool DeleteEntryOrQueue(const std::wstring& path, DWORD attributes, LeftoverList& leftovers)
{
    DWORD error = ERROR_SUCCESS;
    const HeldDirectory folder = HoldFolderOf(path, &error);
    const std::wstring name = LongNameOf(path);
    // The fate starts from why the folder could not be held: a missing file or path counts as
    // already gone, anything else as refused.
    EntryFate fate = IsAbsence(error) ? EntryFate::Absent : EntryFate::Refused;
    // INVALID_FILE_ATTRIBUTES has every bit set, including the directory bit, so it is excluded
    // first and such a path is tried as a file.
    if (folder && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A folder goes with everything in it, as far as the system lets it; what stays keeps the folder.
        fate = CTreeRemoval(CTreeRemoval::Survivors::Kept).RemoveEntry(folder, name, attributes, nullptr, false);
    } else if (folder) {
        fate = folder.DeleteEntry(name, false, &error);
        // OtherKind: the name turned out to be a folder, so it is removed as a tree.
        if (fate == EntryFate::OtherKind) {
            fate = CTreeRemoval(CTreeRemoval::Survivors::Kept)
                       .RemoveEntry(folder, name, FILE_ATTRIBUTE_DIRECTORY, nullptr, false);
        } else if (fate == EntryFate::Done) {
            Log(L"DeleteFile:%s suceesss", path.c_str());
            summary::CountFileRemoved();
        } else if (fate == EntryFate::Elsewhere) {
            Log(L"%s leads elsewhere, kept", path.c_str());
        }
    }
    if (fate == EntryFate::Done || fate == EntryFate::Absent) {
        return true;
    }
    if (fate != EntryFate::Elsewhere) {
        AddLeftover(leftovers, path);
    }
    return false;
}

bool DeleteOrPending(const std::wstring& path)
{
    DWORD error = ERROR_SUCCESS;
    const HeldDirectory folder = HoldFolderOf(path, &error);
    const EntryFate fate = folder                ? folder.DeleteEntry(LongNameOf(path), false, &error)
                           : IsAbsence(error) ? EntryFate::Absent
                                              : EntryFate::Refused;
    if (fate == EntryFate::Done || fate == EntryFate::Absent) {
        return true;
    }
    if (fate == EntryFate::Elsewhere) {
        Log(L"%s leads elsewhere, kept", path.c_str());
        return false;
    }
    Log(L"delete %s failed, error=%d", path.c_str(), static_cast<int>(error));
    // A failed scheduling is counted as a failure. The result is false either way, because the
    // file is still there now.
    if (!ScheduleDeleteAtRestart(path)) {
        summary::CountFailure();
    }
    return false;
}
