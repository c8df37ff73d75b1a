#include "net/ClientInfo.h"

#include "base/PathUtil.h"
#include "base/StringUtil.h"
#include "sysinfo/OSVersionCheck.h"

std::wstring MainExeVersionText(const std::wstring& mainProgram)
{
    std::wstring text;
    GetFileVersionString(mainProgram, text);
    return text;
}

std::wstring OwnVersionText()
{
    std::wstring text;
    GetFileVersionString(GetModulePath(), text);
    return text;
}

std::wstring ServiceUrl(const wchar_t* host, const std::wstring& pathAndQuery)
{
    return std::wstring(L"http://") + host + pathAndQuery;
}

std::wstring VersionQueryUrl(const wchar_t* host, const wchar_t* pathFormat, const Installation& installation)
{
    // Each value is percent-encoded before FormatString fills the three %s of pathFormat, in this
    // order: appver, modver, pid.
    const std::wstring appver = PercentEncode(MainExeVersionText(installation.mainProgram));
    const std::wstring modver = PercentEncode(OwnVersionText());
    const std::wstring pid = PercentEncode(installation.productId);
    return ServiceUrl(host, FormatString(pathFormat, appver.c_str(), modver.c_str(), pid.c_str()));
}
