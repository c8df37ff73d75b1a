// The "delete all files" step over the installation directory: counts what will go for the
// progress bar, then deletes the product's top-level entries and everything below them.
#pragma once

#include "config/SetupConfig.h"
#include "engine/DeleteTree.h"

#include <string>

// True when a top-level entry of the installation directory belongs to the product: listed in the
// root-dir list (by its lower-cased name) or signed by the maker. Logs the entries that are not.
bool IsProductEntry(const std::wstring& installDir, const std::wstring& name, IUninstallRootDirList& rootList);

// Adds to total the files below dir that the removal will visit and lists them into listing; top-level
// entries of installDir outside the product are listed as kept, not entered. Links are not entered.
bool CountListedFiles(const std::wstring& dir, int& total, const std::wstring& installDir,
                      IUninstallRootDirList& rootList, TreeListing& listing);

// Deletes the product's entries of installDir (survivors to leftovers, progress once per file),
// sets filesTotal from the count first, and removes installDir when it is empty. The disk is walked
// once: the deletion goes by what the count listed.
void DeleteInstallDir(const std::wstring& installDir, ISetupConfig& config, LeftoverList& leftovers, int& filesTotal,
                      const FileProgress& progress);

// Purges the files with extension from what the product owns in installDir: its top-level files and
// folders of the root-dir list. The user's entries, which the removal kept, are not looked into.
void PurgeInstallDirExtension(const std::wstring& installDir, ISetupConfig& config, const std::wstring& extension);
