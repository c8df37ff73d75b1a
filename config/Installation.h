// What the uninstaller knows about the installation it removes, read once when it starts: the directory, the
// product's main program and its version, the product id, the day it was installed and the system's bitness.
// Everything that works on the installation is handed this value instead of reading the registry again.
#pragma once

#include <string>

struct Installation {
    std::wstring dir;
    // The product's main program in dir.
    std::wstring mainProgram;
    // Its fixed file version ("1.2.1.8888"); empty when it cannot be read.
    std::wstring mainVersion;
    // HKEY_CURRENT_USER\Software\ZuduvAvodUzadi "pid" trimmed of white space; empty when missing.
    std::wstring productId;
    // The App Paths value "InstallDate" as the installer wrote it; empty when missing.
    std::wstring installDate;
    bool is64BitOs = false;
};

// Reads the installation in dir.
Installation ReadInstallation(const std::wstring& dir);
