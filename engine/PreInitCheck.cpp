#include "engine/PreInitCheck.h"

#include "base/PathUtil.h"
#include "config/ProductConstants.h"
#include "config/ResourceUnpack.h"

void CPreInitCheck::Start()
{
    ownCheck_.Start(GetModulePath());
    archiveCheck_.Start(PathJoin(GetModuleDirectory(), product::kWorkArchiveLibrary));
}

// Neither file stays held afterwards: the running program and the loaded library are mapped, and the work
// directory's removal moves them aside at the end.
PreInitResult CPreInitCheck::Run()
{
    Start();
    const bool ownSigned = ownCheck_.Wait();
    ownCheck_.Release();
    if (!ownSigned) {
        return PreInitResult::kOwnFileUnsigned;
    }
    const bool archiveLoaded = Load7z(archiveCheck_);
    archiveCheck_.Release();
    return archiveLoaded ? PreInitResult::kReady : PreInitResult::kArchiveLibraryUnusable;
}
