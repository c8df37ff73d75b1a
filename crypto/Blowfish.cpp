/*
 * Implements the cipher declared in the header. SetKey fills the P-array and the four S-boxes from
 * the initial tables mixed with the key. EncryptBlock and DecryptBlock run the Feistel rounds over
 * those arrays, and Encrypt and Decrypt walk a byte buffer through them one 8-byte block at a time
 * via ApplyToBlocks. SetKey has to succeed before any block operation, because until then the
 * arrays hold only zeros.
 */
#include "crypto/Blowfish.h"
#include "crypto/ByteOrder.h"

#include <cstring>
#include <utility>

namespace {

constexpr int kRounds = 16;

}  // namespace

size_t BlowfishPaddedLength(size_t length)
{
    // Adds one block less one before the integer division, so 13 bytes give (13 + 7) / 8 * 8 = 16,
    // while 16 stays 16 and 0 stays 0.
    return (length + kBlowfishBlockSize - 1) / kBlowfishBlockSize * kBlowfishBlockSize;
}

bool CBlowfishCipher::SetKey(const uint8_t* key, size_t length)
{
    if (key == nullptr || length == 0) {
        return false;
    }
    std::memcpy(p_, kBlowfishInitialP, sizeof(p_));
    std::memcpy(s_, kBlowfishInitialS, sizeof(s_));
    size_t next = 0;
    for (uint32_t& word : p_) {
        uint32_t keyWord = 0;
        for (int i = 0; i < 4; ++i) {
            // Key bytes are packed big-endian, four per P word, and the modulo wraps back to the
            // key's start. next carries on across words, so a 3-byte key abc feeds the words abca,
            // bcab, cabc and so on.
            keyWord = (keyWord << 8) | key[next];
            next = (next + 1) % length;
        }
        word ^= keyWord;
    }
    uint32_t left = 0;
    uint32_t right = 0;
    // left and right carry over from each encryption into the next, starting from a zero block.
    // Each result overwrites two P words before the next call, so later calls already use the
    // updated entries.
    for (int i = 0; i < kBlowfishPWords; i += 2) {
        EncryptBlock(left, right);
        p_[i] = left;
        p_[i + 1] = right;
    }
    // The S-boxes continue the same left/right chain from where the P-array stopped.
    for (auto& box : s_) {
        for (int i = 0; i < kBlowfishSWords; i += 2) {
            EncryptBlock(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
    return true;
}

uint32_t CBlowfishCipher::Feistel(uint32_t half) const
{
    // Splits half into its four bytes, high byte first, each indexing its own S-box. The add, xor,
    // add combination wraps modulo 2^32 through unsigned arithmetic.
    return ((s_[0][half >> 24] + s_[1][(half >> 16) & 0xFF]) ^ s_[2][(half >> 8) & 0xFF]) + s_[3][half & 0xFF];
}

void CBlowfishCipher::EncryptBlock(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left;
    uint32_t r = right;
    for (int i = 0; i < kRounds; ++i) {
        l ^= p_[i];
        r ^= Feistel(l);
        std::swap(l, r);
    }
    // Undoes the swap of the last round before P[16] and P[17] are mixed in.
    std::swap(l, r);
    r ^= p_[kRounds];
    l ^= p_[kRounds + 1];
    left = l;
    right = r;
}

void CBlowfishCipher::DecryptBlock(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left;
    uint32_t r = right;
    // Runs the same rounds with P taken in reverse, from index 17 down to 2, then finishes with
    // P[1] and P[0], mirroring EncryptBlock.
    for (int i = kRounds + 1; i > 1; --i) {
        l ^= p_[i];
        r ^= Feistel(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= p_[1];
    l ^= p_[0];
    left = l;
    right = r;
}

void CBlowfishCipher::ApplyToBlocks(uint8_t* data, size_t length, BlockOperation operation) const
{
    for (size_t offset = 0; offset < length; offset += kBlowfishBlockSize) {
        uint32_t left = ReadBigEndian(data + offset);
        uint32_t right = ReadBigEndian(data + offset + 4);
        (this->*operation)(left, right);
        WriteBigEndian(left, data + offset);
        WriteBigEndian(right, data + offset + 4);
    }
}

bool CBlowfishCipher::Encrypt(const uint8_t* data, size_t length, std::vector<uint8_t>& cipher) const
{
    cipher.clear();
    if (length == 0) {
        return false;
    }
    // The buffer is zeroed before the copy, so the tail of the last block is zeros: 5 data bytes
    // become one block ending in three zeros.
    cipher.assign(BlowfishPaddedLength(length), 0);
    std::memcpy(cipher.data(), data, length);
    ApplyToBlocks(cipher.data(), cipher.size(), &CBlowfishCipher::EncryptBlock);
    return true;
}

void CBlowfishCipher::Decrypt(std::vector<uint8_t>& data) const
{
    const size_t length = data.size();
    // Output of Encrypt is already whole blocks, so both resizes leave it unchanged, and its zero
    // padding stays in the decrypted bytes.
    data.resize(BlowfishPaddedLength(length), 0);
    ApplyToBlocks(data.data(), data.size(), &CBlowfishCipher::DecryptBlock);
    data.resize(length);
}
