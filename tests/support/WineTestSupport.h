// Helpers for tests that run the real programs under Wine: paths of the build, files, processes,
// the registry of a test installation, and the message boxes the programs show.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wintest {

// The folder of the built programs (build/bin), as a Windows path.
std::wstring BinDir();
std::wstring BinFile(const std::wstring& name);

// Deletes a directory tree of the test's own (no restart-time fallbacks).
void RemoveTree(const std::wstring& dir);

// A fresh empty directory under the temporary directory.
std::wstring MakeScratchDir(const std::wstring& name);

void WriteTextFile(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
void CopyOrFail(const std::wstring& from, const std::wstring& to);

// Relative paths of all files below dir, sorted.
std::vector<std::wstring> ListFilesBelow(const std::wstring& dir);

// Starts a command line as a child of this process; answers its exit code, or -1 when it could not
// be started or did not end within timeoutMs (it is then left running).
int RunAndWait(const std::wstring& commandLine, DWORD timeoutMs = 60000);

// Waits until no process whose executable lies below dir is running; false on time-out.
bool WaitForProcessesUnder(const std::wstring& dir, DWORD timeoutMs = 60000);

// Answers every message box that another process of this prefix shows, with "No" when it has that
// button, otherwise "OK", and records the texts it saw.
class DialogWatcher {
public:
    // answerDelayMs keeps each box open that long before it is answered, for watchers that must see it.
    explicit DialogWatcher(DWORD answerDelayMs = 0);
    ~DialogWatcher();
    std::vector<std::wstring> Texts();

private:
    void Run();
    const DWORD answerDelayMs_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

// Closes the retention window of every uninstaller copy that shows one while it exists, as a user who
// leaves at once would, and counts them.
class RetentionWindowCloser {
public:
    RetentionWindowCloser();
    ~RetentionWindowCloser();
    int Closed() const { return closed_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> closed_{0};
    std::thread thread_;
};

// The uninstaller's log file in the temporary directory.
std::wstring LogPath();
// Deletes the log file; this process's own logger lets go of it first and starts a new file at its next line.
void DeleteLog();
// The log as text (code page 936), with CR LF line ends as written.
std::wstring ReadLogText();

// The registry value the installer leaves: the installation directory in App Paths.
void SetInstallDirValue(const std::wstring& dir);
void DeleteInstallDirValue();
// The value as raw registry data, or empty; type receives its registry type.
std::wstring ReadInstallDirValueRaw(DWORD& type, DWORD& bytes);

// The paths that PendingFileRenameOperations deletes at the next restart (entries without a target),
// without the native "\??\" prefix.
std::vector<std::wstring> PendingDeletions();
// Whether a pending deletion names path (compared without regard to case).
bool IsScheduledForDeletion(const std::wstring& path);

// Makes link a symbolic link to the directory target. Wine shows such a link as a directory
// reparse point, as Windows shows a junction; made with the host's system call, since Wine 8 cannot
// create junctions itself. False when that is not possible.
bool MakeDirectoryLink(const std::wstring& link, const std::wstring& target);
// The same for a link to the file target. Unlike Windows, Wine shows it as a plain file, and deleting
// it by its name deletes the target.
bool MakeFileLink(const std::wstring& link, const std::wstring& target);

// Maps a further drive letter of the prefix to dir, as Wine's drive configuration does.
bool MapDrive(wchar_t letter, const std::wstring& dir);

}  // namespace wintest
