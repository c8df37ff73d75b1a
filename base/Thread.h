// The one way the program starts a thread of its own: a move-only callable runs on it, and the caller gets
// the handle to wait on (or closes it at once to let the thread run on by itself).
#pragma once

#include "base/ScopedHandle.h"
#include "base/UniqueFunction.h"

// Runs work on a new thread. The handle is empty when no thread could be started; work has then not run and
// is dropped.
UniqueHandle StartThread(UniqueFunction<void()> work);
