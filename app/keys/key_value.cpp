/*
 * Converts key values between hexadecimal digits, 7 packed bytes and 8 bytes with parity, and
 * generates new digits. Typed digits go through ParseHexValue and ExpandKeyValue; CompressKeyValue
 * and FormatHexValue lead back to text.
 */
#include "app/keys/key_value.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/keys/configuration.h"
#include "app/keys/random_block.h"
#include "shared/wipe.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Lower-case letters give -1 too, so callers must pass upper case.
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void ParseHexValue(std::string_view upperText, std::uint8_t *out8) {
    std::memset(out8, 0, 8);
    std::string_view text = upperText.substr(0, upperText.find('\0'));
    // The limit of 14 keeps i / 2 within the 8 bytes. "1A2" gives 1A and seven zero bytes.
    for (std::size_t i = 0; i <= 14 && i + 1 < text.size(); i += 2) {
        int high = DigitValue(text[i]), low = DigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            std::memset(out8, 0, 8);
            return;
        }
        out8[i / 2] = static_cast<std::uint8_t>(16 * high + low);
    }
}

void ExpandKeyValue(const std::uint8_t *bits7, std::uint8_t *key8) {
    std::memset(key8, 0, 8);
    // Bit n goes to byte n / 7, bit 7 - n % 7. FF followed by six zero bytes gives FE 80, then six
    // bytes 01 once parity is added.
    for (int n = 0; n < 56; ++n) {
        if ((bits7[n / 8] >> (7 - n % 8)) & 1u)
            key8[n / 7] |= static_cast<std::uint8_t>(1u << (7 - n % 7));
    }
    for (int i = 0; i < 8; ++i)
        if (std::popcount(static_cast<unsigned>(key8[i])) % 2 == 0)
            key8[i] |= 1u;
}

void CompressKeyValue(const std::uint8_t *key8, std::uint8_t *bits7) {
    std::memset(bits7, 0, 7);
    for (int n = 0; n < 56; ++n) {
        if ((key8[n / 7] >> (7 - n % 7)) & 1u)
            bits7[n / 8] |= static_cast<std::uint8_t>(1u << (7 - n % 8));
    }
}

std::string FormatHexValue(const std::uint8_t *bytes, std::size_t count) {
    std::string digits;
    digits.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        digits += kDigits[bytes[i] >> 4];
        digits += kDigits[bytes[i] & 0x0F];
    }
    return digits;
}

std::string GenerateKeyDigits(const Configuration &config) {
    SecretBytes<16> random;
    RandomBytes(random.data(), 16);
    config.EncryptWithCheckValue(random.data());
    config.EncryptWithCheckValue(random.data() + 8);
    std::string digits(16, '0');
    // 256 is a multiple of 16, so the modulo favours no digit.
    for (int i = 0; i < 16; ++i)
        digits[i] = kDigits[random[i] % 16];
    return digits;
}
