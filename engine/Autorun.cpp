/*
 * Switches the product's start with Windows on and off. RemoveAutorun writes "0" to the switch in
 * the settings file and deletes the Run values, the log-on task and the main program's Run value,
 * logging results without stopping. RestoreAutorun writes "1" and goes through SetAutorun, which
 * prefers a scheduler task and writes the machine's Run value only when the task cannot be
 * created.
 */
#include "engine/Autorun.h"

#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"

namespace {

// Upper bound in characters when reading an existing Run value for comparison.
constexpr size_t kRunValueChars = 260;

// One leading and one trailing double quote removed.
std::wstring Unquoted(std::wstring path)
{
    if (!path.empty() && path.front() == L'"') {
        path.erase(0, 1);
    }
    if (!path.empty() && path.back() == L'"') {
        path.pop_back();
    }
    return path;
}

}  // namespace

bool WriteAutorunSwitch(const std::wstring& installDir, bool on)
{
    const std::wstring settings = PathJoin(installDir, product::kSettingsFile);
    // WritePrivateProfileStringW returns nonzero on success.
    return WritePrivateProfileStringW(product::kAutoRunSection, product::kAutoRunKey, on ? L"1" : L"0",
                                      settings.c_str()) != FALSE;
}

bool DeleteMainRunValue(REGSAM view)
{
    return RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kRunKey, product::kMainRunValue, view);
}

void RemoveAutorun(const std::wstring& installDir, bool is64BitOs)
{
    WriteAutorunSwitch(installDir, false);
    // The results are only logged, so every removal step runs even when an earlier one fails.
    Log(L"Delete AutoRun Registry, ret = %d", DeleteRunValues(product::kAutorunName) ? 1 : 0);
    Log(L"Delete AutoRun Task Schedule, ret = %d", DeleteAutorunTask(product::kAutorunName) ? 1 : 0);
    DeleteMainRunValue(0);
    if (is64BitOs) {
        DeleteMainRunValue(KEY_WOW64_64KEY | KEY_ALL_ACCESS);
    }
}

bool RestoreAutorun(const std::wstring& installDir)
{
    WriteAutorunSwitch(installDir, true);
    const std::wstring program = PathJoin(installDir, product::kServiceProgram);
    AutorunRequest request;
    request.enable = 1;
    request.program = program.c_str();
    request.delaySeconds = product::kAutorunDelaySeconds;
    return SetAutorun(request);
}

bool SetAutorun(const AutorunRequest& request)
{
    if (request.program == nullptr) {
        Log(L"SetAutorun without a program");
        return false;
    }
    // Null selects the product's own task name, which is also used as the Run value's name.
    const std::wstring name = request.taskName != nullptr ? request.taskName : product::kAutorunName;
    // With enable 0 both the task and the Run values are removed, and the result is true whatever
    // those deletions return.
    if (request.enable == 0) {
        DeleteAutorunTask(name);
        DeleteRunValues(name);
        return true;
    }
    // Quotes are stripped and added again, so "C:\a b\x.exe" with or without quotes becomes
    // exactly one quoted path.
    const std::wstring path = Unquoted(request.program);
    AutorunAction action;
    action.program = L"\"" + path + L"\"";
    action.arguments = product::kAutorunArguments;
    action.description = request.description != nullptr ? request.description : product::kAutorunDescription;
    action.delaySeconds = request.delaySeconds;
    // The Run value is written only when the scheduler task could not be created.
    if (CreateAutorunTask(name, action)) {
        Log(L"Add auto run task schedule success, %s", path.c_str());
        return true;
    }
    const bool added = AddRunValue(name, action);
    Log(L"Add auto run register, %s", path.c_str());
    return added;
}

bool DeleteRunValues(const std::wstring& name)
{
    RegDeleteValueOf(HKEY_CURRENT_USER, product::kRunKey, name);
    RegDeleteValueOf(HKEY_LOCAL_MACHINE, product::kRunKey, name);
    return true;
}

bool AddRunValue(const std::wstring& name, const AutorunAction& action)
{
    UniqueHKey key = OpenRegKey(HKEY_LOCAL_MACHINE, product::kRunKey, KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY | KEY_SET_VALUE);
    if (!key) {
        return false;
    }
    const std::wstring text = action.program + L" " + action.arguments;
    // An existing value equal to the new text, ignoring case, counts as success without a write.
    const std::optional<std::wstring> current = RegReadString(key.Get(), L"", name, kRunValueChars);
    if (current && EqualsNoCase(*current, text)) {
        return true;
    }
    // The byte count includes the terminating null: 10 characters give (10 + 1) × 2 = 22 bytes.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
           ERROR_SUCCESS;
}
