// Web addresses that come from outside (a service's answer, the build's settings) and are opened in
// the user's browser: only an absolute http or https address with a host is ever handed to the shell.
#pragma once

#include <string>

// True for an absolute "http://" or "https://" address (scheme in any case) of at most 2,048 characters
// with a host of letters, digits, dots and hyphens (or a bracketed IPv6 address), an optional port up to
// 65535 and no credentials. Refused anywhere in it: controls (C0 and C1), every Unicode space, line and
// paragraph separator, format characters (bidirectional marks and overrides, zero-width characters) and
// other invisible ones, the full-width forms of ":", "/", "\\", "@", "?", "#", quotes and backslashes. UNC
// paths, "file:" and other schemes are not web addresses.
bool IsWebAddress(const std::wstring& address);

// Opens a web address in the user's browser, as the user and not elevated where the desktop shell can
// start it (its shell dispatch), otherwise through ShellExecute. Anything but a web address is refused.
// True when the shell accepted it.
bool OpenWebAddress(const std::wstring& address);
