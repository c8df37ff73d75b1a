// What the end of an uninstall leaves behind, through the screens or silently: the day of the uninstall
// recorded for the product, and the "uninstall_2" report with the days the product was installed.
#pragma once

#include <string>

namespace screens {

// installDate: the installation's "InstallDate" as the installer wrote it (may be empty).
void ReportUninstallEnd(const std::wstring& installDate);

}  // namespace screens
