/*
 * Turns the key options into eight key bytes and a log name, either by lookup in the key file or
 * by parsing digits.
 */
#include "cli/cli_key.h"

#include <cstdio>

#include "shared/hex_digit.h"

bool ParseKeyHex(const std::string &text, SecretBytes<8> &key) {
    if (text.size() != 16)
        return false;
    for (std::size_t i = 0; i < 8; ++i) {
        // High digit first: "3A" gives 3 << 4 | 10, or 0x3A. A bad digit in a later pair leaves
        // the earlier bytes already stored in key.
        int hi = HexDigitValue(text[2 * i]), lo = HexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        key[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return true;
}

int TakeRunKey(CliContext &context, ParsedOptions &options, SecretBytes<8> &key,
               std::string &keyName) {
    const bool hex = options.Has("key-hex"), named = options.Has("key");
    // Equal means both options or neither.
    if (hex == named)
        return UsageError("Genau eine der Optionen --key=NAME oder --key-hex=ZIFFERN angeben.");
    if (named)
        return ResolveNamedKey(context, options.Value("key"), key, keyName);

    bool ok = ParseKeyHex(options.values["key-hex"], key);
    // Wiped before ok is tested, so rejected digits do not stay in the options either.
    WipeString(options.values["key-hex"]);
    if (!ok)
        return UsageError(
            "--key-hex erwartet genau 16 Hexadezimalziffern (die 8 Bytes des Schlüssels).");
    keyName = HEX_KEY_LOG_NAME;
    return 0;
}
