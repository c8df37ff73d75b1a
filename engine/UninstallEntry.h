// The product's entry in the system's list of installed programs.
#pragma once

#include <string>

// Writes the entry's seven values for installDir: icon, name, version of the main executable,
// location, publisher, uninstall command and an empty "URLInfoAbout", each with its terminator; the icon
// and command paths are quoted when they hold a blank. Name and publisher come from the identity file
// of identityExe (the running executable when empty).
void WriteUninstallKey(const std::wstring& installDir, const std::wstring& identityExe = std::wstring());

// Deletes the entry with all its subkeys and logs "Delete uninstall registry"; always true.
bool RemoveUninstallKey();
