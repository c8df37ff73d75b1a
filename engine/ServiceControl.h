// The product's services in the service control manager: registering and starting the driver service
// (installer side), and the uninstall's stop and deletion of it.
#pragma once

#include <windows.h>

#include <string>

// Stops the service; 0 when the stop control was accepted, E_POINTER when the manager cannot be opened,
// E_FAIL when the service cannot be opened or refuses.
HRESULT StopService(const std::wstring& name);

// Marks the service for deletion; 0 when accepted, otherwise E_POINTER or E_FAIL as for StopService.
HRESULT DeleteServiceByName(const std::wstring& name);

// The uninstall step of the driver service "darovava": hand-shake, stop and deletion; a failed deletion
// is logged as "delete kelvosvc fail".
void RemoveDriverService();

// Registers a demand-start kernel-driver service running the driver file at imagePath (an absolute
// path); an existing service of that name is pointed at the file. Codes as for StopService.
HRESULT CreateDriverService(const std::wstring& name, const std::wstring& imagePath);

// Starts the service; 0 when it runs afterwards (also when it already ran), codes as for StopService.
HRESULT StartServiceByName(const std::wstring& name);
