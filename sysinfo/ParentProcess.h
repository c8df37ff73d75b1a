// Who started this process: its parent's id and executable path.
#pragma once

#include <windows.h>

#include <string>

// The parent process's id from the native process-information query; false when it cannot be asked.
bool QueryParentProcessId(DWORD& parentId);

// Full path of the parent process's executable (long form, at most 259 characters), or empty.
std::wstring GetParentProcessPath();
