/*
 * Implements the driver's challenge and answer checks over the Blowfish and Base64 code and
 * exports the product's control codes and sizes as C constants. A challenge is the seed words
 * encrypted under a key made of those same words. An answer is accepted only when it matches the
 * Base64 text of the challenge encrypted under the product's unlock key.
 */
#include "driver/UnlockProtocol.h"

#include "config/ProductConstants.h"
#include "crypto/Base64.h"
#include "crypto/Blowfish.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" const unsigned long kUnlockGetChallengeCode = product::kGetChallengeCode;
extern "C" const unsigned long kUnlockPresentAnswerCode = product::kPresentAnswerCode;
extern "C" const size_t kUnlockChallengeBytes = product::kChallengeBytes;
extern "C" const size_t kUnlockAnswerChars = product::kAnswerChars;

namespace {

bool SetUnlockKey(CBlowfishCipher& cipher)
{
    // Subtracting one leaves the key array's terminating null out of the key.
    return cipher.SetKey(reinterpret_cast<const uint8_t*>(product::kUnlockKey), sizeof(product::kUnlockKey) - 1);
}

}  // namespace

extern "C" void MakeUnlockChallenge(const uint32_t seed[4], uint8_t* challenge)
{
    uint32_t words[4] = {seed[0], seed[1], seed[2], seed[3]};
    CBlowfishCipher cipher;
    // The four seed words are the key, and the two 8-byte halves are then encrypted in place,
    // giving 16 bytes.
    cipher.SetKey(reinterpret_cast<const uint8_t*>(words), sizeof(words));
    cipher.EncryptBlock(words[0], words[1]);
    cipher.EncryptBlock(words[2], words[3]);
    std::memcpy(challenge, words, sizeof(words));
}

extern "C" int IsUnlockAnswer(const uint8_t* challenge, const char* answer, size_t length)
{
    CBlowfishCipher cipher;
    std::vector<uint8_t> encrypted;
    // A wrong length, a key that cannot be set or a failed encryption all count as a rejected
    // answer.
    if (length != product::kAnswerChars || !SetUnlockKey(cipher) ||
        !cipher.Encrypt(challenge, product::kChallengeBytes, encrypted)) {
        return 0;
    }
    const std::string expected = Base64Encode(encrypted.data(), encrypted.size());
    // When the encryption yields 16 bytes, Base64 turns them into 6 groups of 4, that is 24
    // characters, and the comparison is exact and case-sensitive.
    return expected.size() == length && std::memcmp(expected.data(), answer, length) == 0;
}
