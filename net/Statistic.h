// Statistics events ("dot" reports) sent to the maker's statistics service as plain GET requests.
#pragma once

#include "base/Locker.h"
#include "base/ScopedHandle.h"
#include "base/Singleton.h"
#include "config/OemConfig.h"

#include <windows.h>

#include <deque>
#include <string>

struct ReportJob;

// What a completion callback of a report receives.
struct ReportResult {
    int success;
};
using ReportCallback = void (*)(const ReportResult* result);

// Where the two machine identifiers come from; replaceable so that tests can give known values.
struct MachineIdSource {
    bool (*getMidW)(wchar_t* buf, int capacity);
    HRESULT (*getMid2)(wchar_t* buf, int capacity);
};
MachineIdSource DefaultMachineIdSource();

class CStatistic : public CSingletonT<CStatistic> {
public:
    CStatistic();
    explicit CStatistic(const MachineIdSource& source);
    virtual ~CStatistic() = default;

    // Sends a finished URL after the OEM host replacement; the result is Download's.
    virtual int SendUrl(const wchar_t* url, bool synchronous, ReportCallback callback);
    // 1 with the fixed file version "%d.%d.%d.%d" in buffer, 0 without version information.
    virtual int GetFileVersion(const wchar_t* path, wchar_t* buffer, int capacity);
    virtual bool IsOnline();
    virtual bool HasGatewayAdapter();
    // Fetches url into the cache (or into destination), on a thread of its own when asynchronous:
    // then 1 once the thread runs. Synchronous: 1 when the fetch succeeded, else 0.
    virtual int Download(const wchar_t* url, const wchar_t* destination, bool asynchronous, int reserved,
                         ReportCallback callback);
    virtual void GetMachineId(wchar_t* buffer, int capacity);
    virtual bool GetMachineId2(wchar_t* buffer, int capacity);

    // Sends one event; 0 when nothing was sent (no action or no product code), else SendUrl's result.
    int Report(const wchar_t* action, const wchar_t* extra, bool synchronous, ReportCallback callback = nullptr);
    void SetProductCode(const std::wstring& code);
    void SetMainExePath(const wchar_t* path);
    void SetMainExePath(const std::wstring& path) { SetMainExePath(path.c_str()); }

    // Waits at most timeoutMs until no asynchronous report is still being sent; true when none is. The
    // program calls it before it ends, which would otherwise cut off its last reports.
    bool WaitForPendingReports(DWORD timeoutMs);
    // The report address for an action before the OEM host replacement.
    std::wstring BuildReportUrl(const wchar_t* action, const wchar_t* extra);

private:
    friend class CReportThread;

    void EnsureIdentity();
    // The finished address of an action's report, identifiers read first.
    std::wstring ComposeReportAddress(const wchar_t* action, const wchar_t* extra);
    // Runs the job on a thread of its own, which frees it; 1 once the thread runs.
    int StartJob(ReportJob* job);
    // Queues an action's report while the first launch is held (LaunchingProcess) or reports queued so are
    // still being sent, starting their one thread when none runs; false when the report may go at once.
    bool HoldJob(ReportJob* job);
    // The next queued report, or null once none is left (the queue's thread then ends).
    ReportJob* NextHeldJob();
    // Counts an asynchronous report in and out.
    void BeginReport();
    void EndReport();
    // The fetch itself on the calling thread; true on success.
    bool Fetch(const wchar_t* url, const wchar_t* destination, ReportCallback callback);

    std::wstring mainVersion_;
    std::wstring machineId_;
    std::wstring productCode_;
    std::wstring productId_;
    std::wstring ownVersion_;
    std::wstring machineId2_;
    COemConfig oem_;
    MachineIdSource idSource_;
    // Guards the identity texts, which the first report to need them reads on whatever thread it runs.
    _BaseModule::CCriticalSection identityLock_;
    _BaseModule::CCriticalSection pendingLock_;
    _BaseModule::CCriticalSection heldLock_;
    std::deque<ReportJob*> heldJobs_;
    bool sendingHeldJobs_ = false;
    int pendingReports_ = 0;
    // Set while no asynchronous report is pending.
    UniqueHandle reportsDone_;
};
