// The executable path of another process, read so that it works whatever the bitness of that process:
// a 32-bit program on 64-bit Windows cannot read the module list of a 64-bit process, so the main
// module's file name is read only where the full image name query does not exist.
#pragma once

#include <windows.h>

#include <string>

struct ProcessImagePath {
    enum class Failure { kNone, kOpen, kQuery };

    std::wstring path;                 // long form; empty on failure
    Failure failure = Failure::kNone;  // which call failed
    DWORD error = 0;                   // its last error
    bool moduleQuery = false;          // the main module's file name was read, not the image name
};

// Which query reads the path: the image name where the system has it (else the module name), or the
// main module's file name in any case.
enum class ImagePathQuery { kBest, kModuleName };

// The full path of process pid's executable as the system reports it (at most maxChars - 1
// characters); a short (8.3) path is turned into its long form when that fits in maxChars.
ProcessImagePath QueryProcessImagePath(DWORD pid, DWORD maxChars, ImagePathQuery how = ImagePathQuery::kBest);
