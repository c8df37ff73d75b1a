// Folders that are never a product's installation directory: removing "everything in the
// installation directory" there would wreck the system or the user's data.
#pragma once

#include "base/HeldDirectory.h"

#include <string>

// Why dir can never be a product's installation directory, in a few words for the log; empty when it can
// be one. Refused by its text: a "\\?\", "\\.\" or "\??\" prefix, a network (UNC) path, anything but a full
// path with a drive letter, a stream name, a device name. An existing folder is then opened and judged by
// its real path as the system resolves it (a link to a protected folder is refused, and so is a folder
// that is itself a link, or one on a network share); a path that leads nowhere is judged by its text made
// full and long. Protected, with everything above them: a drive root, the Users root and any profile
// root, the user's Documents, Desktop, Downloads, Pictures, Music, Videos, Favorites, AppData (Roaming,
// Local, LocalLow) and Temp folders, Program Files, Common Files, ProgramData; protected with everything
// below them: the Windows folder, System32, SysWOW64, ProgramData\Microsoft, Common Files\System.
std::wstring InstallDirRefusal(const std::wstring& dir);

// The same judgement of a folder the program already holds, by its real path.
std::wstring HeldFolderRefusal(const HeldDirectory& folder);

// True when InstallDirRefusal gives a reason.
bool IsProtectedFolder(const std::wstring& dir);
