#include "engine/TreeListing.h"

#include "base/PathUtil.h"
#include "engine/DeleteTree.h"
#include "engine/FileDelete.h"

bool ListTree(const std::wstring& dir, TreeListing& listing, int& files, const TopLevelFilter& takes)
{
    if (!IsAcceptedTreePath(dir)) {
        return false;
    }
    ForEachDirectoryEntry(dir, [&](const std::wstring& name, DWORD attributes) {
        TreeListing::Entry entry;
        entry.name = name;
        entry.attributes = attributes;
        if (takes && !takes(name)) {
            entry.kept = true;
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ++files;
        } else if (!IsReparsePoint(attributes)) {
            entry.below = std::make_unique<TreeListing>();
            ListTree(PathJoin(dir, name), *entry.below, files);
        }
        listing.entries.push_back(std::move(entry));
    });
    return true;
}
