/*
 * Holds one requester's current HTTP task and issues every request through it. IssueHttpRequest
 * creates a task from the library's factory and wraps it in a shared pointer whose deleter calls
 * Release. It stores the task in the slot, sets the callback, adds the fields and starts it.
 * Store, ClearIf and Clear move the outgoing task into a local while the lock is held, so that the
 * task is released only after the lock is dropped.
 */
#include "net/HttpTaskSlot.h"

#include "net/HttpModule.h"

#include <utility>

void CHttpTaskSlot::Store(HttpTaskPtr task)
{
    // previous is declared outside the locked scope, so the replaced task loses its last reference
    // only after the guard has released the lock.
    HttpTaskPtr previous;
    {
        _BaseModule::CAutoLocker guard(lock_);
        previous = std::exchange(task_, std::move(task));
    }
}

bool CHttpTaskSlot::Holds(const IHttpTask* task)
{
    _BaseModule::CAutoLocker guard(lock_);
    return task != nullptr && task_.get() == task;
}

void CHttpTaskSlot::ClearIf(const IHttpTask* task)
{
    HttpTaskPtr previous;
    {
        _BaseModule::CAutoLocker guard(lock_);
        if (task_.get() == task) {
            previous = std::move(task_);
        }
    }
}

void CHttpTaskSlot::Clear()
{
    HttpTaskPtr previous;
    {
        _BaseModule::CAutoLocker guard(lock_);
        previous = std::move(task_);
    }
}

HttpField HttpField::Narrow(std::string name, std::string value)
{
    HttpField field;
    field.name = std::move(name);
    field.narrowValue = std::move(value);
    return field;
}

HttpField HttpField::Wide(std::string name, std::wstring value)
{
    HttpField field;
    field.name = std::move(name);
    field.wideValue = std::move(value);
    field.wide = true;
    return field;
}

bool IssueHttpRequest(IHttpTaskCallback* callback, CHttpTaskSlot& slot, const HttpRequest& request)
{
    IHttpTaskFactory* factory = GetHttpModule()->Factory();
    if (factory == nullptr) {
        return false;
    }
    IHttpTask* created = factory->CreateTask();
    if (created == nullptr) {
        return false;
    }
    // A local reference keeps the task alive while it is set up, even if its answer clears the slot.
    const HttpTaskPtr task(created, HttpTaskDeletor());
    task->SetOption("ungzip", 0);
    task->SetOption("gzip", 0);
    // The task is stored before SetCallback and Start, so Holds already answers true for the first
    // event the task can deliver.
    slot.Store(task);
    task->SetCallback(callback);
    for (const HttpField& field : request.fields) {
        if (field.wide) {
            // The name is widened one byte per character, which keeps ASCII names unchanged.
            const std::wstring name(field.name.begin(), field.name.end());
            task->AddFieldW(name.c_str(), field.wideValue.c_str());
        } else {
            task->AddField(field.name.c_str(), field.narrowValue.c_str());
        }
    }
    task->Start(request.method, request.url.c_str());
    if (request.idOut != nullptr) {
        *request.idOut = task->GetId();
    }
    return true;
}

bool IsFinalEvent(const HttpTaskEvent* event)
{
    return event != nullptr && (event->kind == httpevent::kFinished || event->kind == httpevent::kFailed);
}

const char* FinishedBody(const HttpTaskEvent* event)
{
    // A failed event gives null and a finished event without a body gives "", so
    // HandleFinishedBody skips failures but still passes empty answers to the handler.
    if (event->kind != httpevent::kFinished) {
        return nullptr;
    }
    return event->body != nullptr ? event->body : "";
}

void HandleFinishedBody(const HttpTaskEvent* event, const std::function<void(const char*)>& handler)
{
    const char* body = FinishedBody(event);
    if (body == nullptr) {
        return;
    }
    handler(body);
}
