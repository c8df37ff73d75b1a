// What of the installed demo product a machine still holds: its files, registry keys, start at log-on,
// driver service, shortcuts and uninstall entry, each named in a readable line.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace acceptance {

// The product's installation directory as the demo installer lays it out: "Kelvo Papyr" in the Program
// Files folder of 32-bit programs ("C:\\Program Files (x86)" on 64-bit Windows).
const std::wstring& InstallDir();
// A path below the installation directory.
std::wstring InDir(const std::wstring& relative);

// The work directories ("{GUID}.tmp") in the temporary directory.
std::set<std::wstring> WorkDirectories();

// Files and links below the installation directory other than the user's own, as relative paths; a link
// is one entry, never entered.
std::vector<std::wstring> ProductFilesLeft();
// The product's registry keys and values, log-on task and Run values, driver service, shortcuts and
// uninstall entry that still exist, one line each ("key HKLM\\...", "service darovava", ...); what lives
// under HKLM is looked for in both registry views of 64-bit Windows (the line then ends in
// " (64-bit view)" for the 64-bit one).
std::vector<std::wstring> ProductRegistrationsLeft();

// The user's files that the demo installer writes into the installation directory, sorted.
std::vector<std::wstring> UserFiles();

// The uninstall entry's "UninstallString": how Windows starts the uninstaller.
std::wstring UninstallCommand();

}  // namespace acceptance
