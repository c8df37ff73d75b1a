// The door from start-up and the screens into one uninstall: its configuration and the engine behind one
// interface.
#pragma once

#include "engine/UninstallCallback.h"

#include <windows.h>

class IUninstallTask {
public:
    // Unpacks the setup configuration from the given resource and loads its project file.
    virtual bool InitConfig(HINSTANCE instance, int resourceId, const wchar_t* resourceType,
                            const wchar_t* projectFile) = 0;
    // Starts the uninstall on the engine thread, reporting to observer (see CUninstallController).
    virtual void StartUninstall(IUninstallCallback* observer) = 0;
    virtual void SetRemoveAppData(int remove) = 0;
    // After this returns no notification is running or will start.
    virtual void DetachCallback() = 0;

protected:
    ~IUninstallTask() = default;
};
