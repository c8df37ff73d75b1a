// Who may start a silent uninstall, and the call token that lets the first launch's silent copy through.
#pragma once

#include <windows.h>

#include <string>

// True when the call is authorised: every non-silent call, and silent ones from the product's
// own channel started by a signed program (first launch) or with a valid call token (the copy). A refused
// call gives the reason in refusal when one is asked for.
bool CheckLegalCall(std::wstring* refusal = nullptr);

// The token the first launch hands to its silent copy after "/CHK=": the fixed word encrypted
// under this machine's identifier.
std::wstring MakeCallToken();
