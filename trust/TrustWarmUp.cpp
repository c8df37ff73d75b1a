/*
 * The constructor starts the warm-up thread; the destructor waits at most kWarmUpWaitMs for it.
 */
#include "trust/TrustWarmUp.h"

#include "trust/SignatureCheck.h"

#include <windows.h>

CTrustWarmUp::CTrustWarmUp() : thread_(StartCheckWarmUp()) {}

CTrustWarmUp::~CTrustWarmUp()
{
    if (thread_) {
        WaitForSingleObject(thread_.Get(), kWarmUpWaitMs);
    }
}
