// The "/K" run: refreshes shortcuts, the uninstall entry and autorun of an installation.
#pragma once

#include <string>

// Re-registers the installation in installDir (the one the App Paths value names); shows no window.
void RunReRegistration(const std::wstring& installDir);
