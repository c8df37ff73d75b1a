// The uninstaller's own files in the installation directory: its program (under either of its names), the
// product identity file and the libraries a first launch copies to start the copy. The removal deletes them
// last, after everything else of the product is gone or scheduled for the restart, so that until then the
// uninstall entry starts a working uninstaller, which finishes a run that was interrupted.
#pragma once

#include "config/SetupConfig.h"
#include "engine/DeleteTree.h"

#include <string>

// Whether path, in whatever spelling, is one of the uninstaller's own files of installDir.
bool IsUninstallerFile(const std::wstring& installDir, const std::wstring& path);

// Marks the uninstaller's own files in the listing of dir, a folder of installDir spelled as installDir is, as
// held back (TreeListing's heldBack), and the listings that hold them; answers how many files that is.
int HoldBackUninstallerFiles(const std::wstring& installDir, const std::wstring& dir, TreeListing& listing);

// The "delete all files" step, the uninstaller's own files held back: adds the files it deletes of the product's
// entries of installDir to filesTotal, then deletes them (survivors to leftovers, progress once per file). The
// uninstaller's files and the folders that hold them stay, and so does installDir.
void DeleteInstallDirExceptUninstaller(const std::wstring& installDir, ISetupConfig& config, LeftoverList& leftovers,
                                       int& filesTotal, const FileProgress& progress);

// Deletes the uninstaller's own files, then the folders that held them, and removes installDir when it is
// empty. What cannot go now is moved aside and scheduled for the restart.
void DeleteUninstallerFiles(const std::wstring& installDir);
