// A folder held open while the program works inside it. It is opened without delete sharing and without
// following a link, so that nobody can rename, delete or replace it meanwhile; its entries are listed
// through the held handle, opened relative to it and confirmed to be its own (a link the system followed
// leads elsewhere and is refused), and deleted through their own handles. Nothing is deleted by a path.
#pragma once

#include "base/ScopedHandle.h"

#include <windows.h>

#include <string>
#include <vector>

struct DirectoryEntry {
    std::wstring name;
    DWORD attributes = 0;
};

// True for the attributes of a junction or symbolic link (removed as a link, never entered).
bool IsReparsePoint(DWORD attributes);

// What became of an entry the program opened or asked to go.
enum class EntryFate {
    Done,       // opened, or deleted through its own handle
    Absent,     // not there (any more)
    Link,       // a link itself (a junction or symbolic link): never entered
    Elsewhere,  // the name led somewhere else than to this folder's entry (a link the system followed): left
    OtherKind,  // a folder where a file was asked for, or a file where a folder was
    Refused,    // the system refused to open or delete it; the error says why
};

class HeldDirectory {
public:
    HeldDirectory() = default;
    HeldDirectory(HeldDirectory&&) = default;
    HeldDirectory& operator=(HeldDirectory&&) = default;

    // The folder at path, which must itself be a real folder and no link; the folders on the way to it are
    // resolved by the system. Its parent is opened by path and the folder relative to it. Not held (false)
    // when it cannot be; fate says why.
    static HeldDirectory OpenReal(const std::wstring& path, EntryFate* fate = nullptr, DWORD* error = nullptr);
    // The folder path leads to, links included, opened sharing everything (not held against a rename): the
    // folder of a single file the program deletes, which is confirmed by name against it all the same.
    static HeldDirectory OpenFollowing(const std::wstring& path, DWORD* error = nullptr);
    // A real sub-folder of this one; not held (false) when it is absent, a link, a file or refused.
    HeldDirectory OpenChild(const std::wstring& name, EntryFate* fate = nullptr, DWORD* error = nullptr) const;

    explicit operator bool() const { return static_cast<bool>(handle_); }
    HANDLE Handle() const { return handle_.Get(); }
    // The path the folder was opened by, as the caller wrote it, and that of one of its entries: for the log
    // and for what waits for the restart.
    const std::wstring& Path() const { return path_; }
    std::wstring PathOf(const std::wstring& name) const;

    // The entries as the held folder lists them, "." and ".." left out; false when it cannot be listed.
    bool List(std::vector<DirectoryEntry>& entries) const;

    // Deletes a file of this folder, or a link when link is set (a folder link included), through the
    // entry's own handle; a read-only file is made writable first. Done when it went.
    EntryFate DeleteEntry(const std::wstring& name, bool link, DWORD* error = nullptr) const;

    // Deletes this folder through its handle, which must be empty, and lets it go; false (error set) when
    // it stays, held as before. Ask once per holding: a second answer may not be true.
    bool Remove(DWORD* error = nullptr);

    // Clears the folder's own read-only attribute.
    void ClearReadOnly() const;

private:
    HeldDirectory(UniqueHandle handle, std::wstring path, std::wstring name);

    UniqueHandle handle_;
    std::wstring path_;
    // The system's name of the open folder, with its volume: what its entries' names must begin with.
    std::wstring name_;
};
