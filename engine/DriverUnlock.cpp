/*
 * Unlocks the product's driver. It opens the device, reads a fixed-size challenge through one
 * control code, derives the answer with EncryptBytes under the product key, and sends it back
 * through a second control code.
 */
#include "engine/DriverUnlock.h"

#include "base/ScopedHandle.h"
#include "base/StringUtil.h"
#include "config/ProductConstants.h"
#include "crypto/StringCipher.h"

#include <windows.h>

bool ComputeUnlockAnswer(const std::vector<uint8_t>& challenge, const std::string& key, std::string& answer)
{
    if (challenge.size() != product::kChallengeBytes) {
        return false;
    }
    // The answer's length is checked too, so an encryption of unexpected size is never sent to the
    // driver.
    return EncryptBytes(challenge, key, answer) && answer.size() == product::kAnswerChars;
}

bool DriverUnlock(const std::wstring& name)
{
    const std::wstring path = FormatString(product::kDevicePathFormat, name.c_str());
    // Share mode 0: the open fails while another handle to the device with conflicting access is
    // open.
    const UniqueHandle device(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!device) {
        return false;
    }
    std::vector<uint8_t> challenge(product::kChallengeBytes, 0);
    DWORD returned = 0;
    if (!DeviceIoControl(device.Get(), product::kGetChallengeCode, nullptr, 0, challenge.data(),
                         static_cast<DWORD>(challenge.size()), &returned, nullptr)) {
        return false;
    }
    std::string answer;
    // Any failure along the way returns false before the answer is sent, so the driver stays
    // locked.
    if (!ComputeUnlockAnswer(challenge, product::kUnlockKey, answer)) {
        return false;
    }
    return DeviceIoControl(device.Get(), product::kPresentAnswerCode, answer.data(),
                           static_cast<DWORD>(answer.size()), nullptr, 0, &returned, nullptr) != FALSE;
}
