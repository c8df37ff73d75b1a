// The "delete all files" step over the installation directory: counts what will go for the
// progress bar, then deletes the product's top-level entries and everything below them, holding the
// installation directory open all along (engine/TreeRemoval.h).
#pragma once

#include "config/SetupConfig.h"
#include "engine/DeleteTree.h"

#include <functional>
#include <string>

// True when a top-level entry of the installation directory belongs to the product: listed in the
// root-dir list (by its lower-cased name) or signed by the maker. Logs the entries that are not.
bool IsProductEntry(const std::wstring& installDir, const std::wstring& name, IUninstallRootDirList& rootList);

// Adds to total the files below the held installation directory that the removal will visit and lists
// them into listing; top-level entries outside the product are listed as kept, not entered. Links are not
// entered.
void CountListedFiles(const HeldDirectory& installDir, int& total, IUninstallRootDirList& rootList,
                      TreeListing& listing);

// Marks in the listing of the held installation directory what the removal leaves for later (TreeListing's
// heldBack) and answers how many of the counted files that is.
using HoldBack = std::function<int(const HeldDirectory& installDir, TreeListing& listing)>;

// Deletes the product's entries of installDir (survivors to leftovers, progress once per file),
// sets filesTotal from the count first, and removes installDir when it is empty. The disk is walked
// once: the deletion goes by what the count listed. afterListing, when given, runs between the count
// and the deletion (a test changes the tree there). With holdBack, what it marks is neither counted nor
// deleted, the folders that hold it stay, and so does installDir: a later removal takes them.
void DeleteInstallDir(const std::wstring& installDir, ISetupConfig& config, LeftoverList& leftovers, int& filesTotal,
                      const FileProgress& progress, const std::function<void()>& afterListing = nullptr,
                      const HoldBack& holdBack = nullptr);

// Purges the files with extension from what the product owns in installDir: its top-level files and
// folders of the root-dir list. The user's entries, which the removal kept, are not looked into.
void PurgeInstallDirExtension(const std::wstring& installDir, ISetupConfig& config, const std::wstring& extension);
