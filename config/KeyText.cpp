/*
 * Converts WEP key bytes to upper-case hex text and back through the Blowfish routines in
 * KeyCipher, with the caller supplying the cipher key bytes. EncipherKeyText and DecipherKeyText
 * each check their input, run the cipher into a stack Scratch, hex-encode the resulting bytes and
 * copy them into a CString. The Scratch is wiped by its destructor on every return path. The
 * remaining functions are small checks and copies used by the registry side and the UUID code.
 */
#include "config/KeyText.h"

#include <string.h>

#include "config/KeyCipher.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Key material lives in these buffers only while one operation runs.
struct Scratch {
    BlowfishContext ctx;
    uint8_t bytes[kKeyBufferSize];
    // Twice the byte buffer plus one, so all 256 bytes can be written as hex with a terminator.
    char text[2 * kKeyBufferSize + 1];
    // Given the whole object's address and size, so the context, the bytes and the text are all
    // cleared together.
    ~Scratch() { BlowfishWipe(this, sizeof *this); }
};

void EncodeHex(const uint8_t* bytes, size_t count, char* out) {
    for (size_t i = 0; i < count; ++i) {
        // High nibble first: the byte 0x3C becomes "3C".
        out[2 * i] = kHexDigits[bytes[i] >> 4];
        out[2 * i + 1] = kHexDigits[bytes[i] & 0x0F];
    }
    out[2 * count] = '\0';
}

} // namespace

bool IsHexText(const char* text) {
    // A null text is treated like an empty one and counts as hex.
    if (!text)
        return true;
    for (; *text; ++text) {
        char c = *text;
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

bool IsValidKeyBits(int32_t bits) {
    return bits == 40 || bits == 104 || bits == 128;
}

int KeyHexDigit(char c) {
    return KeyCipherHexDigit(c);
}

size_t CopyCipherKeyText(const char* text, char (&buffer)[kKeyBufferSize]) {
    size_t n = 0;
    if (text) {
        // Stops at kKeyBufferSize - 1 (255) characters, so the terminator at buffer[n] always
        // fits; a null text leaves an empty string and returns 0.
        while (n < kKeyBufferSize - 1 && text[n] != '\0')
            ++n;
        memcpy(buffer, text, n);
    }
    buffer[n] = '\0';
    return n;
}

CString FormatUuidText(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t (&data4)[8]) {
    static const char kLower[] = "0123456789abcdef";
    char text[37];
    char* out = text;
    auto put = [&out](uint32_t value, int digits) {
        // Writes `digits` nibbles from the most significant down: with digits 4 the shifts are 12,
        // 8, 4 and 0, so 0x1a2b becomes "1a2b".
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            *out++ = kLower[(value >> shift) & 0x0F];
    };
    put(data1, 8);
    *out++ = '-';
    put(data2, 4);
    *out++ = '-';
    put(data3, 4);
    *out++ = '-';
    // The dash before the third byte splits data4 into 4 and 12 hex digits.
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            *out++ = '-';
        put(data4[i], 2);
    }
    *out = '\0';
    return CString(text);
}

CString EncipherKeyText(const uint8_t* cipherKey, size_t cipherKeyLength, const char* plain,
                        int32_t bits) {
    if (!plain || !*plain || !IsValidKeyBits(bits))
        return CString();
    // Two hex digits per byte: 40 bits give 10 digits (5 bytes), 104 give 26 (13), 128 give 32
    // (16).
    size_t digits = static_cast<size_t>(bits) / 4;
    // Reads at most `digits` characters, so a longer text is cut to the key length rather than
    // rejected.
    if (strnlen(plain, digits) < digits)
        return CString();

    Scratch s;
    size_t count = KeyCipherEncipherHex(&s.ctx, cipherKey, cipherKeyLength, plain, digits / 2,
                                        s.bytes, sizeof s.bytes);
    if (count == 0)
        return CString();
    EncodeHex(s.bytes, count, s.text);
    return CString(s.text);
}

CString DecipherKeyText(const uint8_t* cipherKey, size_t cipherKeyLength, const char* cipher,
                        int32_t byteCount) {
    if (!cipher || !*cipher || byteCount <= 0)
        return CString();
    // Scans one character past the 512 that fit, so a longer text shows up as length 513 and is
    // refused.
    size_t length = strnlen(cipher, 2 * kKeyBufferSize + 1);
    if (length > 2 * kKeyBufferSize)
        return CString();

    Scratch s;
    size_t count = KeyCipherDecipherText(&s.ctx, cipherKey, cipherKeyLength, cipher, length,
                                         s.bytes, sizeof s.bytes);
    if (count == 0)
        return CString();
    // A byteCount of 5 against 8 deciphered bytes yields 10 hex digits.
    size_t n = static_cast<size_t>(byteCount);
    if (n > count)
        n = count;
    EncodeHex(s.bytes, n, s.text);
    return CString(s.text);
}
