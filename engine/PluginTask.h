// Telling a separately installed plug-in that the product is being uninstalled: its launcher is
// started with the command parameter that the plug-in left in the product's settings file.
#pragma once

#include <windows.h>

#include <string>

class CPluginTask {
public:
    // Reads the plug-in's parameter from "config.set" of installDir and, when there is one and the
    // plug-in's launcher is registered, runs the launcher with it (waiting at most 3 seconds); logs
    // "CPluginTask::StartTask result=%d code=%d".
    void StartTask(const std::wstring& installDir);

private:
    std::wstring launcherPath_;
    std::wstring commandParam_;
    std::wstring installDir_;
};
