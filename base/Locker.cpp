/*
 * Puts a Windows critical section behind ILocker. Construction initialises it and destruction
 * deletes it, so it must outlive every lock taken.
 */
#include "base/Locker.h"

namespace _BaseModule {

CCriticalSection::CCriticalSection() { InitializeCriticalSection(&section_); }

CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&section_); }

void CCriticalSection::Lock() { EnterCriticalSection(&section_); }

void CCriticalSection::Unlock() { LeaveCriticalSection(&section_); }

bool CCriticalSection::TryLock() { return TryEnterCriticalSection(&section_) != FALSE; }

}  // namespace _BaseModule
