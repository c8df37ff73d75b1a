// Starting the product with Windows: the switch in "config.set", the log-on task and the Run values,
// switched off by the uninstall and on again by the re-registration run.
#pragma once

#include "engine/AutorunTask.h"

#include <windows.h>

#include <string>

// A request to switch the log-on start of a program on or off. Null task name and description mean
// the product's own ("dovirad-srv" and its description).
struct AutorunRequest {
    DWORD enable = 0;
    const wchar_t* program = nullptr;  // may be quoted
    const wchar_t* taskName = nullptr;
    const wchar_t* description = nullptr;
    DWORD delaySeconds = 0;
};

// Switches autorun off: "open" = "0", the Run values and the task of the service program, and the main
// program's Run value in the 32-bit view and, on 64-bit Windows, in the 64-bit view.
void RemoveAutorun(const std::wstring& installDir, bool is64BitOs);

// Switches autorun on: "open" = "1" and the service program registered for log-on, 60 seconds later.
bool RestoreAutorun(const std::wstring& installDir);

// Registers the program for log-on through the scheduler, falling back to the Run value; or, with
// enable 0, removes both. False for a null program or when neither way worked.
bool SetAutorun(const AutorunRequest& request);

// Deletes the value from the current user's and the machine's Run key; always true.
bool DeleteRunValues(const std::wstring& name);

// Writes "<program> <arguments>" as the machine's Run value of that name unless it is already there
// (compared ignoring case); false when the Run key cannot be opened or written.
bool AddRunValue(const std::wstring& name, const AutorunAction& action);

// Deletes the main program's Run value from the machine's Run key in the given registry view.
bool DeleteMainRunValue(REGSAM view);

// Writes "0" or "1" to "open" of section "auto_run" in the installation's "config.set".
bool WriteAutorunSwitch(const std::wstring& installDir, bool on);
