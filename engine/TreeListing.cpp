/*
 * Records a folder tree through held handles and counts its files, so the removal can delete from
 * the record; ListTree checks the root path and holds it first.
 */
#include "engine/TreeListing.h"

#include "engine/TreeRoot.h"

void ListHeldTree(const HeldDirectory& dir, TreeListing& listing, int& files, const TopLevelFilter& takes)
{
    std::vector<DirectoryEntry> entries;
    dir.List(entries);
    for (DirectoryEntry& found : entries) {
        TreeListing::Entry entry;
        entry.name = std::move(found.name);
        entry.attributes = found.attributes;
        // The filter is tested only here: the recursive call passes none, so it acts on top-level
        // entries alone.
        if (takes && !takes(entry.name)) {
            entry.kept = true;
        } else if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ++files;
        } else if (!IsReparsePoint(entry.attributes)) {
            EntryFate fate = EntryFate::Done;
            if (const HeldDirectory child = dir.OpenChild(entry.name, &fate)) {
                entry.below = std::make_unique<TreeListing>();
                ListHeldTree(child, *entry.below, files);
            } else if (fate == EntryFate::Link || fate == EntryFate::Elsewhere) {
                entry.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
            }
        }
        listing.entries.push_back(std::move(entry));
    }
}

bool ListTree(const std::wstring& dir, TreeListing& listing, int& files, const TopLevelFilter& takes)
{
    const HeldDirectory root = IsAcceptedTreePath(dir) ? HoldTreeRoot(dir) : HeldDirectory();
    if (!root) {
        return false;
    }
    ListHeldTree(root, listing, files, takes);
    return true;
}
