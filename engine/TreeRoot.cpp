/*
 * Checks which paths tree operations may start from and opens an accepted one as a real folder,
 * logging a root that is a link.
 */
#include "engine/TreeRoot.h"

#include "base/log/SmartLogger.h"

#include <windows.h>
#include <shlwapi.h>

bool IsAcceptedTreePath(const std::wstring& dir)
{
    // The bare form "C:" is checked as well, so both "C:" and "C:\" are refused.
    const bool driveRoot = PathIsRootW(dir.c_str()) || (dir.size() == 2 && dir[1] == L':');
    return !dir.empty() && dir.size() < MAX_PATH && !driveRoot;
}

HeldDirectory HoldTreeRoot(const std::wstring& dir, EntryFate* fate)
{
    EntryFate result = EntryFate::Refused;
    HeldDirectory root;
    if (IsAcceptedTreePath(dir)) {
        root = HeldDirectory::OpenReal(dir, &result);
    }
    if (result == EntryFate::Link || result == EntryFate::Elsewhere) {
        Log(L"%s is a link, not entered", dir.c_str());
    }
    if (fate != nullptr) {
        *fate = result;
    }
    return root;
}
