#include "engine/RunOnceGuard.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"

#include <windows.h>

namespace {

// The longest command line a RunOnce value may hold, with its terminator.
constexpr size_t kRunOnceCommandChars = 260;

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

std::wstring SystemProgram(const wchar_t* program)
{
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    return length > 0 && length < MAX_PATH ? Quoted(PathJoin(std::wstring(system, length), program)) : std::wstring();
}

bool WriteRunOnceGuard(const wchar_t* name, const std::wstring& installDir, const std::wstring& command)
{
    const std::wstring processor = SystemProgram(L"cmd.exe");
    const std::wstring line = processor + L" /c if not exist " +
                              Quoted(PathJoin(installDir, product::kUninstallerName)) + L" " + command;
    // The command processor expands "%name%" even inside quotes: a path with a percent sign could turn into
    // another path, so such a command is not left at all.
    if (processor.empty() || line.size() >= kRunOnceCommandChars || line.find(L'%') != std::wstring::npos ||
        !RegWriteString(HKEY_LOCAL_MACHINE, product::kRunOnceKey, name, line, KEY_WOW64_64KEY)) {
        Log(L"not left to the next log-on: %s", line.c_str());
        return false;
    }
    return true;
}

void RemoveRunOnceGuard(const wchar_t* name)
{
    RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kRunOnceKey, name, KEY_WOW64_64KEY);
}
