#include "sysinfo/VtmMID2.h"

#include "sysinfo/MachineId.h"
#include "sysinfo/MachineIdSources.h"
#include "sysinfo/Mid2.h"

namespace {

// The process's object, made by the first caller (the language makes later callers wait for it) and never
// destroyed: report threads may still ask for mid2 while the process ends.
CVtmMID2& Mid2Object()
{
    static CVtmMID2* const object = new CVtmMID2(HardwareSources());
    return *object;
}

}  // namespace

CVtmMID2::CVtmMID2(IMachineIdSources& sources) : sources_(sources) {}

HRESULT CVtmMID2::QueryInterface(REFIID, void** object)
{
    if (object != nullptr) {
        *object = nullptr;
    }
    return E_NOINTERFACE;
}

HRESULT CVtmMID2::GetMid2(wchar_t* buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0) {
        return E_FAIL;
    }
    _BaseModule::CAutoLocker guard(lock_);
    if (!known_) {
        const std::wstring value = ComputeMid2(sources_);
        if (value.empty() || value.size() >= sizeof(mid2_) / sizeof(mid2_[0])) {
            return E_FAIL;
        }
        lstrcpynW(mid2_, value.c_str(), sizeof(mid2_) / sizeof(mid2_[0]));
        known_ = true;
    }
    lstrcpynW(buffer, mid2_, capacity);
    return S_OK;
}

HRESULT GetMid2(wchar_t* buffer, int capacity)
{
    if (buffer == nullptr || capacity < kMid2MinCapacity) {
        return E_INVALIDARG;
    }
    return Mid2Object().GetMid2(buffer, capacity);
}
