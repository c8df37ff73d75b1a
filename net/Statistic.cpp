/*
 * Sends the program's statistics reports and plain URL fetches through URLMon, either
 * synchronously or on threads of their own. Report and Download wrap the work in a heap ReportJob.
 * StartJob counts the job as pending (BeginReport and EndReport drive a manual-reset event that
 * WaitForPendingReports waits on). It then starts a thread for the job, or, while the first launch
 * is holding, queues action reports for one thread that sends them in order once that launch has
 * ended. On its thread a job composes its report address from identifiers cached under
 * identityLock_, and it fetches only when the machine looks online.
 */
#include "net/Statistic.h"

#include "base/LaunchingProcess.h"
#include "base/PathUtil.h"
#include "base/Registry.h"
#include "base/StringUtil.h"
#include "base/Thread.h"
#include "config/ProductConstants.h"
#include "net/NetConstants.h"
#include "sysinfo/MachineId.h"

#include <iphlpapi.h>
#include <urlmon.h>

#include <cwchar>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Declared here without the import attribute of the system header, so that the call reaches the
// delay-load stub.
extern "C" BOOL WINAPI InternetGetConnectedState(LPDWORD flags, DWORD reserved);

namespace {

constexpr int kIdBufferChars = 260;
constexpr DWORD kConnectedFlags = 0x1 | 0x2 | 0x4;  // modem, LAN, proxy
constexpr ULONG kAdapterBufferBytes = 648;
constexpr DWORD kMaxVersionInfoBytes = 16383;
constexpr size_t kJobUrlChars = 2048;
constexpr size_t kJobFileChars = 520;

// The search resumes after the inserted value, so a value that contains the key is not expanded
// again.
void ReplaceAll(std::wstring& text, const std::wstring& key, const std::wstring& value)
{
    if (text.find(key, 1) == std::wstring::npos) {
        return;
    }
    for (size_t at = text.find(key); at != std::wstring::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

// Copies at most N-1 characters and never writes the last element, so a buffer that was zeroed, as
// ReportJob's arrays are, stays terminated. A null text leaves the buffer unchanged.
template <size_t N>
void CopyInto(wchar_t (&buffer)[N], const wchar_t* text)
{
    if (text != nullptr) {
        wcsncpy(buffer, text, N - 1);
    }
}

}  // namespace

// One asynchronous fetch, owned and freed by its thread: of a finished url, or of the report of an action,
// whose address the thread composes (the machine identifiers it carries can take a while to read).
struct ReportJob {
    CStatistic* owner = nullptr;
    wchar_t url[kJobUrlChars] = {};
    wchar_t destination[kJobFileChars] = {};
    int autoFree = 1;
    ReportCallback callback = nullptr;
    // A non-empty action marks a report job: its url is composed on the job's thread. Otherwise
    // url is fetched as given.
    std::wstring action;
    std::wstring extra;
};

// What the report threads run, a friend so that it may run the owner's fetch.
class CReportThread {
public:
    // The reports made while the first launch is held: sent one after another once it has ended, so that
    // they arrive after its report and in the order they were made.
    static void RunHeld(CStatistic* owner)
    {
        // New held jobs made while this thread drains the queue join the same queue, because
        // HoldJob still sees sendingHeldJobs_ set.
        LaunchingProcess().WaitForEnd();
        while (ReportJob* job = owner->NextHeldJob()) {
            Send(std::unique_ptr<ReportJob>(job));
        }
    }

    static void Send(std::unique_ptr<ReportJob> job)
    {
        // The online check runs on the job's thread. When the machine is offline the job is
        // dropped without a fetch, but it still ends its report, so the pending count goes down.
        const bool online = job->owner != nullptr && job->owner->IsOnline();
        if (online && !job->action.empty()) {
            CopyInto(job->url, job->owner->ComposeReportAddress(job->action.c_str(), job->extra.c_str()).c_str());
        }
        if (online && job->url[0] != L'\0') {
            // An empty destination means no file is kept: Fetch downloads to the URL cache and
            // deletes the cached copy.
            job->owner->Fetch(job->url, job->destination[0] != L'\0' ? job->destination : nullptr, job->callback);
        }
        if (job->owner != nullptr) {
            job->owner->EndReport();
        }
    }
};

MachineIdSource DefaultMachineIdSource() { return MachineIdSource{&GetMidW, &GetMid2}; }

CStatistic::CStatistic() : CStatistic(DefaultMachineIdSource()) {}

// The event is manual-reset and starts signalled, so WaitForPendingReports returns at once while
// nothing is pending.
CStatistic::CStatistic(const MachineIdSource& source)
    : idSource_(source), reportsDone_(CreateEventW(nullptr, TRUE, TRUE, nullptr))
{
    oem_.Init(product::kOemProductCode);
}

void CStatistic::BeginReport()
{
    _BaseModule::CAutoLocker guard(pendingLock_);
    // Only the first pending report resets the event and only the last one to end sets it. Both
    // happen under pendingLock_, so the count and the event state stay in step.
    if (pendingReports_++ == 0 && reportsDone_) {
        ResetEvent(reportsDone_.Get());
    }
}

void CStatistic::EndReport()
{
    _BaseModule::CAutoLocker guard(pendingLock_);
    if (--pendingReports_ == 0 && reportsDone_) {
        SetEvent(reportsDone_.Get());
    }
}

bool CStatistic::WaitForPendingReports(DWORD timeoutMs)
{
    // Without an event there is nothing to wait for and the answer is true. With an event, a
    // timeout answers false.
    return !reportsDone_ || WaitForSingleObject(reportsDone_.Get(), timeoutMs) == WAIT_OBJECT_0;
}

int CStatistic::SendUrl(const wchar_t* url, bool synchronous, ReportCallback callback)
{
    if (url == nullptr) {
        return 0;
    }
    // The OEM settings rewrite the address for the statistics service before the fetch. A
    // synchronous send goes to Download with asynchronous false.
    const std::wstring address = oem_.ApplyToUrl(product::kStatisticsService, url);
    return Download(address.c_str(), nullptr, !synchronous, 0, callback);
}

std::wstring CStatistic::ComposeReportAddress(const wchar_t* action, const wchar_t* extra)
{
    EnsureIdentity();
    return oem_.ApplyToUrl(product::kStatisticsService, BuildReportUrl(action, extra).c_str());
}

int CStatistic::GetFileVersion(const wchar_t* path, wchar_t* buffer, int capacity)
{
    if (path == nullptr || buffer == nullptr || capacity <= 0) {
        return 0;
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    // A size above kMaxVersionInfoBytes is refused, which limits the block allocated below.
    if (size == 0 || size > kMaxVersionInfoBytes) {
        return 0;
    }
    std::vector<char> block(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoBytes = 0;
    if (!GetFileVersionInfoW(path, 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &infoBytes) || info == nullptr) {
        return 0;
    }
    wmemset(buffer, L'\0', static_cast<size_t>(capacity));
    _snwprintf(buffer, static_cast<size_t>(capacity - 1), L"%d.%d.%d.%d", HIWORD(info->dwFileVersionMS),
               LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS));
    return 1;
}

bool CStatistic::IsOnline()
{
    DWORD flags = 0;
    // Only the modem, LAN and proxy flags count. Without them, the machine is still online if any
    // adapter lists a gateway.
    if (InternetGetConnectedState(&flags, 0) && (flags & kConnectedFlags) != 0) {
        return true;
    }
    return HasGatewayAdapter();
}

bool CStatistic::HasGatewayAdapter()
{
    ULONG size = kAdapterBufferBytes;
    std::vector<unsigned char> buffer(size);
    // When the buffer is too small, the call answers ERROR_BUFFER_OVERFLOW and puts the needed
    // size in size. The buffer is then grown once and the call repeated.
    DWORD result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.assign(size, 0);
        result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    }
    if (result != ERROR_SUCCESS) {
        return false;
    }
    for (const IP_ADAPTER_INFO* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        if (adapter->GatewayList.IpAddress.String[0] != '\0') {
            return true;
        }
    }
    return false;
}

int CStatistic::Download(const wchar_t* url, const wchar_t* destination, bool asynchronous, int,
                         ReportCallback callback)
{
    if (url == nullptr) {
        return 0;
    }
    if (!asynchronous) {
        return Fetch(url, destination, callback) ? 1 : 0;
    }
    // With nothrow new, a failed allocation answers 0 instead of throwing.
    auto* job = new (std::nothrow) ReportJob();
    if (job == nullptr) {
        return 0;
    }
    CopyInto(job->url, url);
    CopyInto(job->destination, destination);
    job->callback = callback;
    return StartJob(job);
}

int CStatistic::StartJob(ReportJob* job)
{
    job->owner = this;
    BeginReport();
    // Only action reports can be held; a plain url job goes to a thread of its own.
    if (!job->action.empty() && HoldJob(job)) {
        return 1;
    }
    // A thread that does not start drops the job with its call.
    const UniqueHandle thread =
        StartThread([owned = std::unique_ptr<ReportJob>(job)]() mutable { CReportThread::Send(std::move(owned)); });
    // BeginReport has already counted this report, so it is ended here, since no Send will end it.
    if (!thread) {
        EndReport();
        return 0;
    }
    return 1;
}

bool CStatistic::HoldJob(ReportJob* job)
{
    _BaseModule::CAutoLocker guard(heldLock_);
    // Jobs are held while the first launch is holding or while a drain thread is already running,
    // so a report made during the drain keeps its place behind the queued ones.
    if (!sendingHeldJobs_ && !LaunchingProcess().IsHolding()) {
        return false;
    }
    heldJobs_.push_back(job);
    if (sendingHeldJobs_) {
        return true;
    }
    // The first held job starts the drain thread. If that thread cannot start, the job is taken
    // back and StartJob gives it a thread of its own.
    if (!StartThread([this] { CReportThread::RunHeld(this); })) {
        heldJobs_.pop_back();
        return false;
    }
    sendingHeldJobs_ = true;
    return true;
}

ReportJob* CStatistic::NextHeldJob()
{
    _BaseModule::CAutoLocker guard(heldLock_);
    if (heldJobs_.empty()) {
        // The flag is cleared under the same lock HoldJob uses, so a job queued after this point
        // starts a new drain thread.
        sendingHeldJobs_ = false;
        return nullptr;
    }
    ReportJob* job = heldJobs_.front();
    heldJobs_.pop_front();
    return job;
}

bool CStatistic::Fetch(const wchar_t* url, const wchar_t* destination, ReportCallback callback)
{
    if (url == nullptr || url[0] == L'\0') {
        return false;
    }
    HRESULT result = E_FAIL;
    if (destination != nullptr) {
        result = URLDownloadToFileW(nullptr, url, destination, 0, nullptr);
    } else {
        // Without a destination the download goes to a cache file that is deleted right away, so
        // only the request itself has an effect.
        wchar_t cached[MAX_PATH] = {};
        result = URLDownloadToCacheFileW(nullptr, url, cached, MAX_PATH, 0, nullptr);
        if (SUCCEEDED(result)) {
            DeleteFileW(cached);
        }
    }
    if (callback != nullptr) {
        // The callback runs on the fetching thread with 1 for success and 0 for failure.
        const ReportResult report = {SUCCEEDED(result) ? 1 : 0};
        callback(&report);
    }
    return SUCCEEDED(result);
}

void CStatistic::GetMachineId(wchar_t* buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0) {
        return;
    }
    buffer[0] = L'\0';
    if (idSource_.getMidW != nullptr) {
        idSource_.getMidW(buffer, capacity);
    }
}

bool CStatistic::GetMachineId2(wchar_t* buffer, int capacity)
{
    if (buffer == nullptr || capacity <= 0) {
        return false;
    }
    buffer[0] = L'\0';
    // The buffer is emptied first and a negative result counts as failure, so a failed read leaves
    // an empty identifier.
    return idSource_.getMid2 != nullptr && idSource_.getMid2(buffer, capacity) >= 0;
}

int CStatistic::Report(const wchar_t* action, const wchar_t* extra, bool synchronous, ReportCallback callback)
{
    // Without an action or a product code no report is made and the answer is 0.
    if (action == nullptr || action[0] == L'\0' || productCode_.empty()) {
        return 0;
    }
    if (synchronous) {
        // A synchronous report reads the identifiers on the caller's thread.
        EnsureIdentity();
        return SendUrl(BuildReportUrl(action, extra).c_str(), true, callback);
    }
    // The identifiers are read on the report's own thread, so that the caller, the UI thread above all,
    // never waits for the hardware.
    auto* job = new (std::nothrow) ReportJob();
    if (job == nullptr) {
        return 0;
    }
    job->action = action;
    job->extra = extra != nullptr ? extra : L"";
    job->callback = callback;
    return StartJob(job);
}

std::wstring CStatistic::BuildReportUrl(const wchar_t* action, const wchar_t* extra)
{
    // Holding identityLock_ keeps the identity strings from changing while the template is filled.
    // extra is added after the filled template without encoding.
    _BaseModule::CAutoLocker guard(identityLock_);
    std::wstring query = net::kReportTemplate;
    // For example, the product code "ab c" turns "type={type}" into "type=" followed by the
    // percent-encoded code.
    ReplaceAll(query, L"{type}", PercentEncode(productCode_));
    ReplaceAll(query, L"{action}", PercentEncode(action != nullptr ? action : L""));
    ReplaceAll(query, L"{ver}", PercentEncode(mainVersion_));
    ReplaceAll(query, L"{mid}", PercentEncode(machineId_));
    ReplaceAll(query, L"{mid2}", PercentEncode(machineId2_));
    ReplaceAll(query, L"{pid}", PercentEncode(productId_));
    if (extra != nullptr) {
        query += extra;
    }
    return std::wstring(L"http://") + net::kStatsHost + query;
}

void CStatistic::SetProductCode(const std::wstring& code) { productCode_ = code; }

void CStatistic::SetMainExePath(const wchar_t* path)
{
    if (path == nullptr) {
        return;
    }
    wchar_t version[MAX_PATH] = {};
    // The version is read before the lock is taken, so no file access happens under identityLock_.
    // An unreadable version is stored as empty, and EnsureIdentity later fills it from the default
    // main program.
    const std::wstring read = GetFileVersion(path, version, MAX_PATH) ? version : L"";
    _BaseModule::CAutoLocker guard(identityLock_);
    mainVersion_ = read;
}

void CStatistic::EnsureIdentity()
{
    // Each identity value is read only while it is empty. A read that gave an empty result is
    // tried again on the next report.
    _BaseModule::CAutoLocker guard(identityLock_);
    wchar_t buffer[kIdBufferChars] = {};
    if (machineId_.empty()) {
        GetMachineId(buffer, kIdBufferChars);
        machineId_ = buffer;
    }
    if (machineId2_.empty()) {
        // The same buffer is reused: GetMachineId and GetMachineId2 empty it first, and
        // GetFileVersion zeroes it before writing.
        machineId2_ = GetMachineId2(buffer, kIdBufferChars) ? buffer : L"";
    }
    if (mainVersion_.empty()) {
        const std::wstring mainExe = PathJoin(GetModuleDirectory(), product::kDefaultMainExe);
        mainVersion_ = GetFileVersion(mainExe.c_str(), buffer, kIdBufferChars) ? buffer : L"";
    }
    if (productId_.empty()) {
        // The product id comes from the current user's product key; it is empty when the value is
        // absent.
        productId_ = RegReadString(HKEY_CURRENT_USER, product::kProductKey, product::kPidValue, kIdBufferChars)
                         .value_or(L"");
    }
    if (ownVersion_.empty()) {
        ownVersion_ = GetFileVersion(GetModulePath().c_str(), buffer, kIdBufferChars) ? buffer : L"";
    }
}
