// The product's entry in the system's list of installed programs.
#pragma once

#include <string>

// Writes the entry's seven values for installDir: icon, name, version of the main executable,
// location, publisher, uninstall command and an empty "URLInfoAbout", each with its terminator; the icon
// and command paths are quoted when they hold a blank. Name and publisher come from the identity file
// of identityExe (the running executable when empty).
void WriteUninstallKey(const std::wstring& installDir, const std::wstring& identityExe = std::wstring());

// Deletes the entry with all its subkeys (the record of an uninstall under way among them) and its guard, and
// logs "Delete uninstall registry"; always true.
bool RemoveUninstallKey();

// Leaves the entry's removal to the next log-on, should the uninstaller be gone by then and the entry still be
// there (engine/RunOnceGuard.h). Written before the uninstaller's own files go, so that an uninstall ended
// between their removal and the entry's leaves no entry that starts nothing; RemoveUninstallKey removes it.
bool GuardUninstallEntry(const std::wstring& installDir);
