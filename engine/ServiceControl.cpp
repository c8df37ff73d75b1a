/*
 * Talks to the service control manager. Each call opens the manager with full access, opens or
 * creates the named service and closes both handles on return through UniqueServiceHandle. Results
 * are HRESULTs: E_POINTER when the manager cannot be opened, E_FAIL for a failed service step,
 * S_OK otherwise. RemoveDriverService runs the driver's hand-shake, stop and deletion in that
 * order.
 */
#include "engine/ServiceControl.h"

#include "base/ScopedHandle.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/DriverUnlock.h"

namespace {

UniqueServiceHandle OpenManager()
{
    return UniqueServiceHandle(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
}

// Opens the service with all access and runs call on it; the manager's and the service's failure codes.
template <class Call>
HRESULT WithService(const std::wstring& name, Call call)
{
    const UniqueServiceHandle manager = OpenManager();
    if (!manager) {
        return E_POINTER;
    }
    const UniqueServiceHandle service(OpenServiceW(manager.Get(), name.c_str(), SERVICE_ALL_ACCESS));
    if (!service) {
        return E_FAIL;
    }
    // Both handles close when WithService returns, after call has run on the open service.
    return call(service.Get()) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT StopService(const std::wstring& name)
{
    return WithService(name, [](SC_HANDLE service) {
        SERVICE_STATUS status = {};
        // The returned status is not read; only whether the stop control was accepted counts.
        return ControlService(service, SERVICE_CONTROL_STOP, &status) != FALSE;
    });
}

HRESULT DeleteServiceByName(const std::wstring& name)
{
    return WithService(name, [](SC_HANDLE service) { return DeleteService(service) != FALSE; });
}

void RemoveDriverService()
{
    DriverUnlock(product::kDriverService);
    // The stop's result is not checked: the deletion is tried whether or not the service stopped.
    StopService(product::kDriverService);
    if (DeleteServiceByName(product::kDriverService) != S_OK) {
        Log(L"delete kelvosvc fail");
    }
}

HRESULT CreateDriverService(const std::wstring& name, const std::wstring& imagePath)
{
    const UniqueServiceHandle manager = OpenManager();
    if (!manager) {
        return E_POINTER;
    }
    UniqueServiceHandle service(CreateServiceW(manager.Get(), name.c_str(), name.c_str(), SERVICE_ALL_ACCESS,
                                               SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                               imagePath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (service) {
        return S_OK;
    }
    // Any failure other than an existing service of that name ends here with E_FAIL.
    if (GetLastError() != ERROR_SERVICE_EXISTS) {
        return E_FAIL;
    }
    // An existing service is reopened and reconfigured with the same type, start mode, error
    // control and image path. A second run therefore points it at the new imagePath instead of
    // failing.
    service.Reset(OpenServiceW(manager.Get(), name.c_str(), SERVICE_ALL_ACCESS));
    const bool changed = service && ChangeServiceConfigW(service.Get(), SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
                                                         SERVICE_ERROR_NORMAL, imagePath.c_str(), nullptr, nullptr,
                                                         nullptr, nullptr, nullptr, nullptr);
    return changed ? S_OK : E_FAIL;
}

HRESULT StartServiceByName(const std::wstring& name)
{
    return WithService(name, [](SC_HANDLE service) {
        // A service that already runs counts as started, so two calls in a row both return S_OK.
        return StartServiceW(service, 0, nullptr) != FALSE || GetLastError() == ERROR_SERVICE_ALREADY_RUNNING;
    });
}
