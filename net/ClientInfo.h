// The values that describe this installation in the requests: versions and the product id.
#pragma once

#include "config/Installation.h"

#include <string>

// The file version of the product's main program (its path in the installation); empty when unknown.
std::wstring MainExeVersionText(const std::wstring& mainProgram);
// The file version of the running uninstaller; empty when unknown.
std::wstring OwnVersionText();
// "http://" + host + pathAndQuery.
std::wstring ServiceUrl(const wchar_t* host, const std::wstring& pathAndQuery);
// The GET address of one of the two configuration requests: the format filled with appver (the version of the
// installation's main program), modver and the installation's product id.
std::wstring VersionQueryUrl(const wchar_t* host, const wchar_t* pathFormat, const Installation& installation);
