// The challenge-and-answer exchange that unlocks the product's driver before its service is stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens the device "\\.\<name>", fetches its 16-byte challenge and presents the answer; true when the
// driver accepted the answer.
bool DriverUnlock(const std::wstring& name);

// The answer to a challenge: its bytes Blowfish-encrypted (ECB) under key, as 24 characters of Base64.
// False when the challenge is not 16 bytes or the encryption fails.
bool ComputeUnlockAnswer(const std::vector<uint8_t>& challenge, const std::string& key, std::string& answer);
