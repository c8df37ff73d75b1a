/*
 * Loads the upload library from a given path, but only when the file exists and carries the
 * maker's signature, and unloads it again. UpLoadMgr returns the one shared instance. Init and
 * Uninit take the same lock, and the destructor unloads.
 */
#include "net/UpLoadMgr.h"

#include "trust/VerifiedFile.h"

#include <shlwapi.h>

CUpLoadMgr::CUpLoadMgr() : lock_(std::make_unique<_BaseModule::CCriticalSection>()) {}

CUpLoadMgr::~CUpLoadMgr() { Uninit(); }

int CUpLoadMgr::Init(const wchar_t* path)
{
    _BaseModule::CAutoLocker guard(*lock_);
    if (initialised_ != 0) {
        return 1;
    }
    CVerifiedFile checked;
    // A refused path returns 0 without touching initialised_, so a later Init with a valid path
    // can still succeed.
    if (path == nullptr || !PathFileExistsW(path) || !checked.OpenMakerSigned(path)) {
        return 0;
    }
    if (library_.module == nullptr) {
        library_.Load(path);
    }
    // The manager counts as initialised only when the library provides all three entry points.
    initialised_ = library_.uninit != nullptr && library_.init != nullptr && library_.factory != nullptr ? 1 : 0;
    return initialised_;
}

void CUpLoadMgr::Uninit()
{
    _BaseModule::CAutoLocker guard(*lock_);
    library_.Unload();
    initialised_ = 0;
}

// No request is sent through this manager, so no event is expected.
void CUpLoadMgr::OnTaskEvent(IHttpTask*, const HttpTaskEvent*) {}

CUpLoadMgr& UpLoadMgr()
{
    static CUpLoadMgr manager;
    return manager;
}
