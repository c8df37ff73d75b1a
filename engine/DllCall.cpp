#include "engine/DllCall.h"

#include "base/PathUtil.h"
#include "base/ScopedHandle.h"
#include "base/log/SmartLogger.h"
#include "engine/ProcessKiller.h"
#include "engine/RunProgram.h"
#include "engine/TimeLimitedCall.h"
#include "trust/VerifiedFile.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace {

using OneArgumentExport = int(WINAPI*)(const wchar_t*);
using InterfaceExport = int(WINAPI*)(const wchar_t*, wchar_t*, int);

constexpr int kFirstBufferChars = MAX_PATH;
// A larger answer than this is taken for a faulty export: its first, cut text is kept.
constexpr int kMaxAnswerChars = 32768;

UniqueModule LoadHookDll(const std::wstring& path)
{
    return UniqueModule(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

// The export's answer: a first call with room for kFirstBufferChars, and a second one with the room a
// positive answer asks for.
std::wstring AskInterface(InterfaceExport function, const std::wstring& parameter, const std::wstring& path)
{
    // One character beyond the capacity stays zero, so that an export that fills its room is still read safely.
    std::vector<wchar_t> buffer(kFirstBufferChars + 1, L'\0');
    const int needed = function(parameter.c_str(), buffer.data(), kFirstBufferChars);
    if (needed > kMaxAnswerChars) {
        Log(L"answer of %d characters refused, path=[%s]", needed, path.c_str());
        return buffer.data();
    }
    if (needed <= 0) {
        return buffer.data();
    }
    std::vector<wchar_t> larger(static_cast<size_t>(needed) + 2, L'\0');
    function(parameter.c_str(), larger.data(), needed + 1);
    return larger.data();
}

// An export still running after its limit: the DLL stays loaded for it, and the uninstall goes on.
void Abandon(UniqueModule& module, const wchar_t* path, DWORD limitMs)
{
    module.Release();
    Log(L"call dll func abandoned after %u ms, path=[%s]", static_cast<unsigned>(limitMs), path);
}

}  // namespace

void CallExe(const std::wstring& path, const std::wstring& commandLine, bool verify, bool synchronous, unsigned waitMs)
{
    if (!PathExists(path)) {
        return;
    }
    KillProcessByPath(path.c_str());
    Log(L"call exe begin, path=[%s] cmd=[%s]", path.c_str(), commandLine.c_str());
    const bool started =
        RunProgram(path.c_str(), commandLine.c_str(), SW_SHOWNORMAL, verify, synchronous, nullptr, waitMs);
    Log(L"call exe return [%d], path=[%s], cmd=[%s], sync[%d]", started ? 1 : 0, path.c_str(), commandLine.c_str(),
        synchronous ? 1 : 0);
}

void CallDllExport(const std::wstring& path, const char* exportName, const std::wstring& argument, bool verify,
                   DWORD limitMs)
{
    CVerifiedFile checked;
    if (verify && !checked.OpenMakerSigned(path)) {
        Log(L"file[%s] check sign fail.", path.c_str());
        return;
    }
    UniqueModule module = LoadHookDll(path);
    if (!module) {
        return;
    }
    auto function = reinterpret_cast<OneArgumentExport>(GetProcAddress(module.Get(), exportName));
    if (function == nullptr) {
        return;
    }
    Log(L"call dll func start, path=[%s]", path.c_str());
    if (!RunWithTimeLimit([function, argument] { function(argument.c_str()); }, limitMs)) {
        Abandon(module, path.c_str(), limitMs);
        return;
    }
    Log(L"call dll fun end, path=[%s]", path.c_str());
}

std::wstring CallDllInterfaceEx(const wchar_t* path, const char* exportName, const std::wstring& parameter,
                                bool verify, DWORD limitMs)
{
    Log(L"Call Dll Interface Ex ,path=[%s]", path != nullptr ? path : L"(null)");
    if (path == nullptr) {
        return std::wstring();
    }
    CVerifiedFile checked;
    if (verify && !checked.OpenMakerSigned(path)) {
        Log(L"file[%s] check sign fail", path);
        return std::wstring();
    }
    UniqueModule module = LoadHookDll(path);
    if (!module) {
        return std::wstring();
    }
    auto function = reinterpret_cast<InterfaceExport>(GetProcAddress(module.Get(), exportName));
    if (function == nullptr) {
        return std::wstring();
    }
    Log(L"call dll func start, path=[%s]", path);
    // Shared with the call's thread, which outlives this function when the call is abandoned.
    auto answer = std::make_shared<std::wstring>();
    const std::wstring where = path;
    if (!RunWithTimeLimit([function, parameter, answer, where] { *answer = AskInterface(function, parameter, where); },
                          limitMs)) {
        Abandon(module, path, limitMs);
        return std::wstring();
    }
    Log(L"call dll fun end, path=[%s]", path);
    return *answer;
}
