/*
 * Re-registers an installation in installDir by restoring its shortcuts, then its autorun.
 */
#include "startup/ReRegistration.h"

#include "engine/Autorun.h"
#include "engine/Shortcuts.h"

void RunReRegistration(const std::wstring& installDir)
{
    RestoreShortcuts(installDir);
    RestoreAutorun(installDir);
}
