// Deleting single files and directories through the chain of fallbacks: delete, reset the attributes
// and delete again, remember the survivor, or leave it to the next start of Windows. Each file goes
// through its own handle, opened relative to its held folder and confirmed to be that folder's entry
// (base/HeldDirectory.h): a link is removed as a link, and a name that leads elsewhere is left alone.
#pragma once

#include "base/HeldDirectory.h"
#include "engine/LeftoverList.h"

#include <windows.h>

#include <string>
#include <vector>


// Deletes a file (resetting read-only on the way) or a directory tree; true when the path no longer
// exists, otherwise the path is appended to leftovers. A name that leads elsewhere is left and logged,
// not queued: the restart-time clean-up would follow it.
bool DeleteFileOrQueue(const std::wstring& path, LeftoverList& leftovers);
// The same for an entry whose attributes a directory enumeration already gave.
bool DeleteEntryOrQueue(const std::wstring& path, DWORD attributes, LeftoverList& leftovers);

// Deletes a file now, or schedules it for deletion at the next start of Windows; true when it is gone.
bool DeleteOrPending(const std::wstring& path);


// The folder of a path, held: the folder a single file is deleted from. Not held when it cannot be.
HeldDirectory HoldFolderOf(const std::wstring& path, DWORD* error = nullptr);
