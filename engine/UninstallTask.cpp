/*
 * Implements the global uninstall task. Start-up calls PreInitCheck, which signature-checks the
 * running program and the archive library, creates the dispatch window in between and loads the
 * library. The screens then query game-centre registry values through the task and pass settings
 * to its uninstaller.
 */
#include "engine/UninstallTask.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "config/ResourceUnpack.h"
#include "ui/framework/UIThreadWindow.h"

namespace {

constexpr wchar_t kGameCenterKey[] = L"SOFTWARE\\VTMGameCenter";
constexpr wchar_t kPlayedValue[] = L"Played";
constexpr wchar_t kVendorIdValue[] = L"VendorID";

// The single task instance, returned by UninstallTask().
CUninstallTask g_uninstallTask;

std::wstring GameCenterValue(const wchar_t* name)
{
    return RegReadString(HKEY_LOCAL_MACHINE, kGameCenterKey, name).value_or(L"");
}

}  // namespace

void CUninstallTask::StartPreInitChecks()
{
    ownCheck_.Start(GetModulePath());
    archiveCheck_.Start(PathJoin(GetModuleDirectory(), product::kWorkArchiveLibrary));
}

// The dispatch window is created while the archive library's check still runs. Neither file stays held
// afterwards: the running program and the loaded library are mapped, and the work directory's removal
// moves them aside at the end.
int CUninstallTask::PreInitCheck()
{
    // Both checks start together. The window is created only after the program's own check passes,
    // while the archive check may still be running.
    StartPreInitChecks();
    const bool ownSigned = ownCheck_.Wait();
    ownCheck_.Release();
    if (!ownSigned) {
        // Results: 0 for success, 2 when the running program fails its check, 3 when the archive
        // library cannot be loaded.
        return 2;
    }
    CreateUIThreadWindow();
    const bool archiveLoaded = Load7z(archiveCheck_);
    archiveCheck_.Release();
    return archiveLoaded ? 0 : 3;
}

bool CUninstallTask::InitConfig(HINSTANCE instance, int resourceId, const wchar_t* resourceType,
                                const wchar_t* projectFile)
{
    return setupConfig_.InitConfig(instance, resourceId, resourceType, projectFile);
}

int CUninstallTask::WriteLog(const wchar_t* text)
{
    // A null text is logged as empty, and the result is always 0.
    Log(L"%s", text != nullptr ? text : L"");
    return 0;
}

// Unplayed means the HKLM Played value is missing or empty.
bool CUninstallTask::IsGameCenterUnplayed() { return GameCenterValue(kPlayedValue).empty(); }

void CUninstallTask::SetGameCenterUninstall(int value)
{
    // Ignored unless IsGameCenterVendor has already recorded a match, so that call must come
    // first.
    if (uninstaller_.GameCenterVendor() != 0) {
        uninstaller_.SetGameCenterUninstall(value);
    }
}

bool CUninstallTask::IsGameCenterVendor()
{
    // Example: VendorID "xpapyr01" becomes "XPAPYR01" in upper case and matches; the result is
    // also stored in the uninstaller.
    const bool vendor = ToUpper(GameCenterValue(kVendorIdValue)).find(L"PAPYR") != std::wstring::npos;
    uninstaller_.SetGameCenterVendor(vendor ? 1 : 0);
    return vendor;
}

int CUninstallTask::GetInstallDir(wchar_t* buffer, int capacity)
{
    uninstaller_.GetInstallDir(buffer, capacity);
    return 0;
}

CUninstallTask& UninstallTask() { return g_uninstallTask; }
