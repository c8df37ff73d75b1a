/* Kernel driver of the product's "darovava" service: it creates the device "\\.\darovava" and answers
   its two control codes. The first hands out a fresh 16-byte challenge; the second accepts only the
   challenge's encryption under the unlock key as 24 characters of Base64. An accepted answer unlocks
   the driver until the next challenge. */
#include <ntddk.h>

#include "driver/UnlockProtocol.h"

/* The challenge handed out last, whether there is one, whether it was answered, and a serial. */
static uint8_t g_challenge[16];
/* g_challengeIssued stays FALSE until the first GetChallenge, so PresentAnswer rejects every
   answer before a challenge exists; g_unlocked is cleared by each new challenge and by each
   rejected answer, and set only by an accepted one. */
static BOOLEAN g_challengeIssued;
static BOOLEAN g_unlocked;
static ULONG g_serial;
/* Guards the challenge, both flags and the serial, so an answer is never compared against a
   challenge that another request is rewriting. */
static KSPIN_LOCK g_lock;

static const WCHAR kDeviceName[] = L"\\Device\\darovava";
static const WCHAR kLinkName[] = L"\\DosDevices\\darovava";

/* Needs room for kUnlockChallengeBytes of output. The seed mixes system time, the performance
   counter's low part and an incremented serial, so two requests within the same clock tick still
   get different seeds through the serial. */
static NTSTATUS GetChallenge(PIRP irp, ULONG outputLength)
{
    LARGE_INTEGER time;
    LARGE_INTEGER counter;
    uint32_t seed[4];
    KIRQL irql;
    if (outputLength < kUnlockChallengeBytes) {
        return STATUS_BUFFER_TOO_SMALL;
    }
    KeQuerySystemTime(&time);
    counter = KeQueryPerformanceCounter(NULL);
    KeAcquireSpinLock(&g_lock, &irql);
    seed[0] = time.LowPart;
    seed[1] = (uint32_t)time.HighPart;
    seed[2] = counter.LowPart;
    seed[3] = ++g_serial;
    MakeUnlockChallenge(seed, g_challenge);
    g_challengeIssued = TRUE;
    /* Handing out a new challenge revokes any earlier unlock. */
    g_unlocked = FALSE;
    RtlCopyMemory(irp->AssociatedIrp.SystemBuffer, g_challenge, kUnlockChallengeBytes);
    KeReleaseSpinLock(&g_lock, irql);
    /* Tells the I/O manager how many output bytes the caller receives; every other path leaves it
       at zero. */
    irp->IoStatus.Information = kUnlockChallengeBytes;
    return STATUS_SUCCESS;
}

static NTSTATUS PresentAnswer(PIRP irp, ULONG inputLength)
{
    KIRQL irql;
    BOOLEAN accepted;
    KeAcquireSpinLock(&g_lock, &irql);
    /* The length check sits inside IsUnlockAnswer: anything other than exactly kUnlockAnswerChars
       characters is refused before the answer bytes are compared. */
    accepted = g_challengeIssued && IsUnlockAnswer(g_challenge, irp->AssociatedIrp.SystemBuffer, inputLength);
    g_unlocked = accepted;
    KeReleaseSpinLock(&g_lock, irql);
    return accepted ? STATUS_SUCCESS : STATUS_ACCESS_DENIED;
}

/* Every dispatch path ends here, so each request is completed once and its status is also the
   dispatch routine's return value. */
static NTSTATUS Complete(PIRP irp, NTSTATUS status)
{
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

static NTSTATUS NTAPI DispatchCreateClose(PDEVICE_OBJECT device, PIRP irp)
{
    (void)device;
    irp->IoStatus.Information = 0;
    return Complete(irp, STATUS_SUCCESS);
}

static NTSTATUS NTAPI DispatchControl(PDEVICE_OBJECT device, PIRP irp)
{
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
    (void)device;
    irp->IoStatus.Information = 0;
    if (code == kUnlockGetChallengeCode) {
        return Complete(irp, GetChallenge(irp, stack->Parameters.DeviceIoControl.OutputBufferLength));
    }
    if (code == kUnlockPresentAnswerCode) {
        return Complete(irp, PresentAnswer(irp, stack->Parameters.DeviceIoControl.InputBufferLength));
    }
    /* Any other control code is refused without touching the unlock state. */
    return Complete(irp, STATUS_INVALID_DEVICE_REQUEST);
}

/* Removes the link before the device, the reverse of the order DriverEntry creates them in. */
static VOID NTAPI Unload(PDRIVER_OBJECT driver)
{
    UNICODE_STRING link;
    RtlInitUnicodeString(&link, kLinkName);
    IoDeleteSymbolicLink(&link);
    if (driver->DeviceObject != NULL) {
        IoDeleteDevice(driver->DeviceObject);
    }
}

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    UNICODE_STRING deviceName;
    UNICODE_STRING link;
    PDEVICE_OBJECT device = NULL;
    NTSTATUS status;
    (void)registryPath;
    KeInitializeSpinLock(&g_lock);
    RtlInitUnicodeString(&deviceName, kDeviceName);
    status = IoCreateDevice(driver, 0, &deviceName, FILE_DEVICE_UNKNOWN, 0, FALSE, &device);
    if (!NT_SUCCESS(status)) {
        return status;
    }
    RtlInitUnicodeString(&link, kLinkName);
    /* A failed link deletes the device again, so a failed load leaves neither object behind. */
    status = IoCreateSymbolicLink(&link, &deviceName);
    if (!NT_SUCCESS(status)) {
        IoDeleteDevice(device);
        return status;
    }
    /* The handlers are installed only after both the device and its link exist. */
    driver->MajorFunction[IRP_MJ_CREATE] = DispatchCreateClose;
    driver->MajorFunction[IRP_MJ_CLOSE] = DispatchCreateClose;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DispatchControl;
    driver->DriverUnload = Unload;
    return STATUS_SUCCESS;
}
