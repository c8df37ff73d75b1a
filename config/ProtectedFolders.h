// Folders that are never a product's installation directory: removing "everything in the
// installation directory" there would wreck the system or the user's data.
#pragma once

#include <string>

// True for a drive or share root, the Windows folder or anything below it, the Users root and any user
// profile root, and a Program Files, Common Files or ProgramData root, the user's Documents, Desktop,
// Downloads, Pictures, Music or Videos folder, or any folder above one of them (compared without regard
// to case, after making the path full and long: "..", short names and trailing dots resolved).
bool IsProtectedFolder(const std::wstring& dir);
