// Readies the signature-check machinery (trust providers, certificate stores, the chain engine) on a
// thread of its own while the rest of start-up goes on, so that the first real check of the process
// does not pay for it on the way to the first window; a check made meanwhile waits for it. It vouches
// for nothing: every file is still checked, through its held handle, before it is loaded or started.
#pragma once

#include "base/ScopedHandle.h"

class CTrustWarmUp {
public:
    // Starts the warm-up.
    CTrustWarmUp();
    // Waits for the warm-up to end.
    ~CTrustWarmUp();
    CTrustWarmUp(const CTrustWarmUp&) = delete;
    CTrustWarmUp& operator=(const CTrustWarmUp&) = delete;

private:
    UniqueHandle thread_;
};
