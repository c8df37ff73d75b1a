// Running code the program does not control (a hook's DLL export) with a limit on how long it may take.
#pragma once

#include <windows.h>

#include <functional>

// Runs work on a thread of its own and waits at most limitMs for it to return; true when it did. When
// the limit passes first the thread is left running and false is answered: work must then own (capture
// by value) everything it uses, and the code it runs must stay loaded. Without a thread work runs here.
bool RunWithTimeLimit(std::function<void()> work, DWORD limitMs);
