/* The driver's side of the unlock exchange, in C++ over the cipher code, callable from the C driver. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The two control codes and the sizes of the challenge and the answer. */
extern const unsigned long kUnlockGetChallengeCode;
extern const unsigned long kUnlockPresentAnswerCode;
extern const size_t kUnlockChallengeBytes;
extern const size_t kUnlockAnswerChars;

/* Fills challenge (kUnlockChallengeBytes) with bytes scrambled from the given seed words. */
void MakeUnlockChallenge(const uint32_t seed[4], uint8_t* challenge);

/* True when answer (length characters) is the challenge's Blowfish encryption under the unlock key
   as Base64 text. */
int IsUnlockAnswer(const uint8_t* challenge, const char* answer, size_t length);

#ifdef __cplusplus
}
#endif
