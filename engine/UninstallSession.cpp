/*
 * Builds a session's engine on the session's own members, and, when a record is given, sets the
 * uninstaller to resume before any start.
 */
#include "engine/UninstallSession.h"

#include <utility>

// uninstaller_ takes config_ and installation_, which the member order constructs first.
CUninstallSession::CUninstallSession(Installation installation, const std::optional<ResumeRecord>& record)
    : installation_(std::move(installation)), uninstaller_(config_, installation_), controller_(uninstaller_)
{
    if (record) {
        uninstaller_.ResumeFrom(*record);
    }
}

bool CUninstallSession::InitConfig(HINSTANCE instance, int resourceId, const wchar_t* resourceType,
                                   const wchar_t* projectFile)
{
    return config_.InitConfig(instance, resourceId, resourceType, projectFile);
}
