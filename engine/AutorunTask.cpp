/*
 * Creates and removes the scheduler task that starts a program at log-on, through the Task
 * Scheduler COM interfaces. Each public call opens its own COM apartment, connects to the local
 * scheduler and works in its root folder. CreateAutorunTask keeps an existing task of the name
 * whose first action runs a program and only re-enables it. Otherwise it deletes any task of that
 * name and builds a new definition step by step: registration info, a delayed log-on trigger for
 * the current user, the exec action, principal and settings. A single failed step makes the whole
 * registration fail.
 */
#include "engine/AutorunTask.h"

#include "base/ComApartment.h"
#include "base/ScopedHandle.h"
#include "base/StringUtil.h"

#include <taskschd.h>

#include <vector>

namespace {

// The log-on trigger interface, which the cross compiler's scheduler header leaves out; its slots follow
// those of ITrigger.
struct ILogonTrigger : public ITrigger {
    // These four slots are called through the vtable by position after ITrigger's, so reordering
    // or inserting a method would call the wrong entry.
    virtual HRESULT STDMETHODCALLTYPE get_Delay(BSTR* delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Delay(BSTR delay) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_UserId(BSTR* user) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) = 0;
};

const CLSID kTaskSchedulerClsid = {0x0F87369F, 0xA4E5, 0x4CFC, {0xBD, 0x3E, 0x73, 0xE6, 0x15, 0x45, 0x72, 0xDD}};
const IID kTaskServiceIid = {0x2FABA4C7, 0x4DA9, 0x4013, {0x96, 0x97, 0x20, 0xCC, 0x3F, 0xD4, 0x0F, 0x85}};
const IID kLogonTriggerIid = {0x72DADE38, 0xFAE4, 0x4B3E, {0xBA, 0xF4, 0x5D, 0x00, 0x9A, 0xF0, 0x2B, 0x1C}};
const IID kExecActionIid = {0x4C3D624D, 0xFD6B, 0x49A3, {0xB9, 0xB7, 0x09, 0xCB, 0x3C, 0xD3, 0xF0, 0x47}};

constexpr wchar_t kRootFolder[] = L"\\";
constexpr wchar_t kTriggerId[] = L"Trigger1";
// A zero duration, used as the task's execution time limit.
constexpr wchar_t kNoTimeLimit[] = L"PT0S";
constexpr wchar_t kAdministratorsGroup[] = L"BUILTIN\\Administrators";
constexpr DWORD kUserNameChars = 256;

// A BSTR copy of text for the duration of one call.
class Bstr {
public:
    // The copy is freed when the Bstr goes out of scope, so each Bstr must outlive the COM call
    // that receives Get().
    explicit Bstr(const std::wstring& text) : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    BSTR Get() const { return value_.Get(); }

private:
    UniqueBstr value_;
};

// The variant only borrows the string and owns nothing; clearing it would free a BSTR that a Bstr
// still holds.
VARIANT StringVariant(BSTR text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
}

VARIANT EmptyVariant()
{
    VARIANT value;
    VariantInit(&value);
    return value;
}

// The plain user name, asked once per process.
const std::wstring& CurrentUserName()
{
    // Computed once; a failed GetUserNameW leaves an empty name for the rest of the process, with
    // no retry.
    static const std::wstring name = [] {
        wchar_t buffer[kUserNameChars] = {};
        DWORD chars = kUserNameChars;
        return GetUserNameW(buffer, &chars) ? std::wstring(buffer) : std::wstring();
    }();
    return name;
}

// The user of the process token as "domain\user", asked once per process.
std::wstring LookUpDomainUser()
{
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
        return std::wstring();
    }
    UniqueHandle token(rawToken);
    DWORD bytes = 0;
    // The first call only asks for the size; it passes no buffer and reports the needed byte
    // count.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &bytes);
    std::vector<BYTE> buffer(bytes);
    // A size of zero means the size query itself failed.
    if (bytes == 0 || !GetTokenInformation(token.Get(), TokenUser, buffer.data(), bytes, &bytes)) {
        return std::wstring();
    }
    wchar_t user[kUserNameChars] = {};
    wchar_t domain[kUserNameChars] = {};
    DWORD userChars = kUserNameChars;
    DWORD domainChars = kUserNameChars;
    SID_NAME_USE use = SidTypeUnknown;
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    if (!LookupAccountSidW(nullptr, sid, user, &userChars, domain, &domainChars, &use)) {
        return std::wstring();
    }
    return std::wstring(domain) + L"\\" + user;
}

const std::wstring& CurrentDomainUser()
{
    static const std::wstring name = LookUpDomainUser();
    return name;
}

// The connected scheduler's root folder, or empty when any part of the way fails.
ComPtr<ITaskFolder> ConnectRootFolder(ComPtr<ITaskService>& service)
{
    // Its result is not checked; the connection below is attempted either way.
    CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY, RPC_C_IMP_LEVEL_IMPERSONATE,
                         nullptr, EOAC_NONE, nullptr);
    ComPtr<ITaskFolder> folder;
    if (FAILED(CoCreateInstance(kTaskSchedulerClsid, nullptr, CLSCTX_INPROC_SERVER, kTaskServiceIid,
                                service.PutVoid()))) {
        return folder;
    }
    // Empty variants connect to the local computer as the current user.
    if (FAILED(service->Connect(EmptyVariant(), EmptyVariant(), EmptyVariant(), EmptyVariant()))) {
        return folder;
    }
    const Bstr root(kRootFolder);
    if (FAILED(service->GetFolder(root.Get(), folder.Put()))) {
        // On failure the folder is emptied, so callers only need to test the pointer.
        folder.Reset();
    }
    return folder;
}

// True when the registered task's first action runs a program.
bool FirstActionIsExecutable(IRegisteredTask* task)
{
    ComPtr<ITaskDefinition> definition;
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> action;
    ComPtr<IExecAction> exec;
    // The action collection is indexed from 1, so item 1 is the first action.
    return SUCCEEDED(task->get_Definition(definition.Put())) && SUCCEEDED(definition->get_Actions(actions.Put())) &&
           SUCCEEDED(actions->get_Item(1, action.Put())) &&
           SUCCEEDED(action->QueryInterface(kExecActionIid, exec.PutVoid()));
}

bool FillRegistrationInfo(ITaskDefinition* definition, const AutorunAction& action)
{
    ComPtr<IRegistrationInfo> info;
    const Bstr author(CurrentUserName());
    const Bstr description(action.description);
    return SUCCEEDED(definition->get_RegistrationInfo(info.Put())) && SUCCEEDED(info->put_Author(author.Get())) &&
           SUCCEEDED(info->put_Description(description.Get()));
}

bool AddLogonTrigger(ITaskDefinition* definition, const AutorunAction& action)
{
    ComPtr<ITriggerCollection> triggers;
    ComPtr<ITrigger> trigger;
    ComPtr<ILogonTrigger> logon;
    // The log-on trigger is reached through the interface declared above, so the delay and user
    // can be set.
    if (FAILED(definition->get_Triggers(triggers.Put())) || FAILED(triggers->Create(TASK_TRIGGER_LOGON, trigger.Put())) ||
        FAILED(trigger->QueryInterface(kLogonTriggerIid, logon.PutVoid()))) {
        return false;
    }
    const Bstr id(kTriggerId);
    const Bstr user(CurrentDomainUser());
    // The delay text, e.g. 60 seconds gives "PT1M0S".
    const Bstr delay(TaskDelayText(action.delaySeconds));
    return SUCCEEDED(logon->put_Enabled(VARIANT_TRUE)) && SUCCEEDED(logon->put_Id(id.Get())) &&
           SUCCEEDED(logon->put_UserId(user.Get())) && SUCCEEDED(logon->put_Delay(delay.Get()));
}

bool AddExecAction(ITaskDefinition* definition, const AutorunAction& action)
{
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> created;
    ComPtr<IExecAction> exec;
    if (FAILED(definition->get_Actions(actions.Put())) || FAILED(actions->Create(TASK_ACTION_EXEC, created.Put())) ||
        FAILED(created->QueryInterface(kExecActionIid, exec.PutVoid()))) {
        return false;
    }
    const Bstr path(action.program);
    const Bstr workingDir(action.workingDir);
    const Bstr arguments(action.arguments);
    return SUCCEEDED(exec->put_Path(path.Get())) && SUCCEEDED(exec->put_WorkingDirectory(workingDir.Get())) &&
           SUCCEEDED(exec->put_Arguments(arguments.Get()));
}

bool FillPrincipal(ITaskDefinition* definition)
{
    ComPtr<IPrincipal> principal;
    const Bstr id(CurrentUserName());
    const Bstr group(kAdministratorsGroup);
    return SUCCEEDED(definition->get_Principal(principal.Put())) && SUCCEEDED(principal->put_Id(id.Get())) &&
           SUCCEEDED(principal->put_GroupId(group.Get())) && SUCCEEDED(principal->put_RunLevel(TASK_RUNLEVEL_HIGHEST));
}

bool FillSettings(ITaskDefinition* definition)
{
    ComPtr<ITaskSettings> settings;
    ComPtr<IIdleSettings> idle;
    const Bstr noLimit(kNoTimeLimit);
    return SUCCEEDED(definition->get_Settings(settings.Put())) &&
           SUCCEEDED(settings->put_StopIfGoingOnBatteries(VARIANT_FALSE)) &&
           SUCCEEDED(settings->put_DisallowStartIfOnBatteries(VARIANT_FALSE)) &&
           SUCCEEDED(settings->put_AllowHardTerminate(VARIANT_FALSE)) &&
           SUCCEEDED(settings->put_ExecutionTimeLimit(noLimit.Get())) &&
           SUCCEEDED(settings->get_IdleSettings(idle.Put())) && SUCCEEDED(idle->put_StopOnIdleEnd(VARIANT_FALSE));
}

bool RegisterNewTask(ITaskService* service, ITaskFolder* folder, const std::wstring& name,
                     const AutorunAction& action)
{
    const Bstr taskName(name);
    // Any task of this name is deleted first, with its result ignored, so a task whose first
    // action is not a program gets replaced.
    folder->DeleteTask(taskName.Get(), 0);
    ComPtr<ITaskDefinition> definition;
    if (FAILED(service->NewTask(0, definition.Put())) || !FillRegistrationInfo(definition.Get(), action) ||
        !AddLogonTrigger(definition.Get(), action) || !AddExecAction(definition.Get(), action) ||
        !FillPrincipal(definition.Get()) || !FillSettings(definition.Get())) {
        return false;
    }
    const Bstr user(CurrentUserName());
    ComPtr<IRegisteredTask> registered;
    // Registered for the current user name with an interactive token; TASK_CREATE_OR_UPDATE also
    // overwrites a task that reappeared since the delete.
    return SUCCEEDED(folder->RegisterTaskDefinition(taskName.Get(), definition.Get(), TASK_CREATE_OR_UPDATE,
                                                    StringVariant(user.Get()), EmptyVariant(),
                                                    TASK_LOGON_INTERACTIVE_TOKEN, EmptyVariant(), registered.Put()));
}

}  // namespace

std::wstring TaskDelayText(DWORD seconds)
{
    // Whole minutes and remaining seconds, never folded into hours: 90 gives "PT1M30S" and 3700
    // gives "PT61M40S".
    return FormatString(L"PT%dM%dS", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
}

bool DeleteAutorunTask(const std::wstring& name)
{
    // The apartment is released when the function returns, after the COM pointers declared later
    // are freed.
    const ComApartment apartment;
    if (!apartment.Ok()) {
        return false;
    }
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> folder = ConnectRootFolder(service);
    if (!folder) {
        return false;
    }
    const Bstr taskName(name);
    // The delete's result is ignored; true only means the scheduler was reached, even when no such
    // task existed.
    folder->DeleteTask(taskName.Get(), 0);
    return true;
}

bool CreateAutorunTask(const std::wstring& name, const AutorunAction& action)
{
    const ComApartment apartment;
    if (!apartment.Ok()) {
        return false;
    }
    ComPtr<ITaskService> service;
    ComPtr<ITaskFolder> folder = ConnectRootFolder(service);
    if (!folder) {
        return false;
    }
    const Bstr taskName(name);
    ComPtr<IRegisteredTask> existing;
    // An existing task is kept without comparing its program, arguments or delay with the
    // requested action, and true is returned even if re-enabling fails.
    if (SUCCEEDED(folder->GetTask(taskName.Get(), existing.Put())) && FirstActionIsExecutable(existing.Get())) {
        existing->put_Enabled(VARIANT_TRUE);
        return true;
    }
    return RegisterNewTask(service.Get(), folder.Get(), name, action);
}
