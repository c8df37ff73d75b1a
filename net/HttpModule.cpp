/*
 * Loads the HTTP library once per process, and only after the file passes the maker-signature
 * check. LoadHttpModule takes the library that sits next to the running module.
 */
#include "net/HttpModule.h"

#include "base/PathUtil.h"
#include "base/log/SmartLogger.h"
#include "config/ProductConstants.h"
#include "trust/VerifiedFile.h"

void CHttpModule::Load(const std::wstring& path)
{
    if (library_.module != nullptr) {
        return;
    }
    CVerifiedFile checked;
    if (!checked.OpenMakerSigned(path)) {
        Log(L"file[%s] check sign fail.", path.c_str());
        return;
    }
    library_.Load(path.c_str());
}

CHttpModule* GetHttpModule() { return CHttpModule::Instance(); }

void LoadHttpModule() { GetHttpModule()->Load(PathJoin(GetModuleDirectory(), product::kWorkHttpLibrary)); }
