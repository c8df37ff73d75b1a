// Web addresses that come from outside (a service's answer, the build's settings) and are opened in
// the user's browser: only an absolute http or https address with a host is ever handed to the shell.
#pragma once

#include <string>

// True for an absolute "http://" or "https://" address (scheme in any case) with a host of letters,
// digits, dots and hyphens (or a bracketed IPv6 address), an optional port and no credentials, blanks,
// control characters, quotes or backslashes anywhere. UNC paths, "file:" and other schemes are not.
bool IsWebAddress(const std::wstring& address);

// Opens a web address in the user's browser, as the user and not elevated where the desktop shell can
// start it (its shell dispatch), otherwise through ShellExecute. Anything but a web address is refused.
// True when the shell accepted it.
bool OpenWebAddress(const std::wstring& address);
