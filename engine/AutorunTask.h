// The product's log-on task in the Task Scheduler: creating it for the service program and deleting it.
#pragma once

#include <windows.h>

#include <string>

// What a log-on start runs: the program (quoted), its working directory and arguments, the task's
// description and the delay after log-on.
struct AutorunAction {
    std::wstring program;
    std::wstring workingDir;
    std::wstring arguments;
    std::wstring description;
    DWORD delaySeconds = 0;
};

// Deletes the task of that name from the root folder; true when the root folder could be reached.
bool DeleteAutorunTask(const std::wstring& name);

// Registers a log-on task of that name running the action; an existing task with an executable action is
// only enabled again. True when the task is registered.
bool CreateAutorunTask(const std::wstring& name, const AutorunAction& action);

// The log-on delay as the scheduler's duration text, "PT%dM%dS" (90 seconds give "PT1M30S").
std::wstring TaskDelayText(DWORD seconds);
