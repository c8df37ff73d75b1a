// A function of user32 looked up at run time, for the ones older Windows versions lack; null there.
#pragma once

#include <windows.h>

template <typename Fn>
Fn User32Function(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}
