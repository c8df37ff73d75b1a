#include "ui/screens/UninstallEndReport.h"

#include "base/Registry.h"
#include "config/ProductConstants.h"
#include "net/Statistic.h"
#include "ui/screens/ScreenDecisions.h"

#include <windows.h>

namespace screens {

void ReportUninstallEnd(const std::wstring& installDate)
{
    // One reading of the clock for the recorded date and the days installed.
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    RegWriteString(HKEY_CURRENT_USER, product::kProductEverKey, product::kUninstallDateValue, FormatDateTime(now));
    const int days = DaysInstalled(installDate, now);
    CStatistic::Instance()->Report(L"uninstall_2", UninstallEndExtra(days, installDate).c_str(), false);
}

}  // namespace screens
