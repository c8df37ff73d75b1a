#include "engine/PluginTask.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "engine/RunProgram.h"

namespace {

constexpr DWORD kParamChars = 260;
// The launcher value is read into 260 bytes: at most 129 characters and the terminator.
constexpr size_t kLauncherMaxChars = 129;
constexpr DWORD kLauncherWaitMs = 3000;
constexpr DWORD kNoExitCode = static_cast<DWORD>(-1);

std::wstring ReadCommandParam(const std::wstring& installDir)
{
    wchar_t buffer[kParamChars] = {};
    const std::wstring settings = PathJoin(installDir, product::kSettingsFile);
    GetPrivateProfileStringW(product::kPluginSection, product::kPluginParamKey, L"", buffer, kParamChars,
                             settings.c_str());
    return buffer;
}

// The registered launcher; nothing when the value is missing or longer than its buffer, so that a
// cut path is never started.
std::optional<std::wstring> ReadLauncherPath()
{
    std::optional<std::wstring> path =
        RegReadString(HKEY_LOCAL_MACHINE, product::kPluginAppPathsKey, product::kPluginLauncherValue, 0);
    if (path && path->size() > kLauncherMaxChars) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

void CPluginTask::StartTask(const std::wstring& installDir)
{
    installDir_ = installDir;
    commandParam_ = ReadCommandParam(installDir);
    bool result = false;
    DWORD exitCode = kNoExitCode;
    if (!commandParam_.empty()) {
        launcherPath_ = ReadLauncherPath().value_or(launcherPath_);
        if (!launcherPath_.empty()) {
            result = RunProgram(launcherPath_.c_str(), commandParam_.c_str(), SW_SHOWNORMAL, false, true, &exitCode,
                                kLauncherWaitMs);
        }
    }
    Log(L"CPluginTask::StartTask result=%d code=%d", result ? 1 : 0, static_cast<int>(exitCode));
}
