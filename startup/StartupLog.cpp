#include "startup/StartupLog.h"

#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "sysinfo/NtVersion.h"
#include "sysinfo/OSVersionCheck.h"

#include <windows.h>

namespace {

constexpr size_t kVersionChars = 64;
constexpr wchar_t kUnknown[] = L"unknown";

std::wstring FileVersion(const std::wstring& path)
{
    wchar_t version[kVersionChars] = {};
    return !path.empty() && GetFixedFileVersion(path.c_str(), version, kVersionChars) ? version : kUnknown;
}

std::wstring WindowsText()
{
    NtVersion version;
    const std::wstring numbers =
        GetNtVersionNumbers(version)
            ? FormatString(L"%lu.%lu.%lu", version.major, version.minor, version.build)
            : std::wstring(kUnknown);
    return numbers + (Is64BitOS() ? L" 64-bit" : L" 32-bit");
}

}  // namespace

std::wstring DescribeRun(const std::wstring& installDir, const std::wstring& commandLine)
{
    const std::wstring productVersion =
        installDir.empty() ? kUnknown : FileVersion(PathJoin(installDir, product::kDefaultMainExe));
    const std::wstring head = L"uninstaller " + FileVersion(GetModulePath()) + L", product " + productVersion +
                              L", Windows " + WindowsText() + L", command line: ";
    if (head.size() >= CSmartLogger::kMaxMessage) {
        return head.substr(0, CSmartLogger::kMaxMessage);
    }
    return head + commandLine.substr(0, CSmartLogger::kMaxMessage - head.size());
}

void DescribeRunInLog(const std::wstring& installDir)
{
    const std::wstring commandLine = GetCommandLineW();
    Logger().SetHeaderDetail(DescribeRun(installDir, commandLine));
}

void LogRefusedStart(const std::wstring& path, const std::wstring& reason)
{
    Log(L"start refused: %s, path=%s", reason.c_str(), path.c_str());
}
