/*
 * Works out the expected password, phrase and record values from plain DES, so that the tests
 * compare the program with a second calculation. Compress reduces a 16-byte block to 8 bytes, and
 * OneWay is then applied once for the unlock key and twice for the check value or phrase key.
 */
#include "tests/app/keys/keys_reference.h"

#include "app/cipher/keycheck_tables.h"
#include "tests/support/des_reference.h"

namespace keystest {

Bytes BytesOf(const std::uint8_t *p, std::size_t n) {
    return Bytes(p, p + n);
}
Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes DesEcb(const Bytes &key, const Bytes &data, bool decrypt) {
    return reference::Ecb(key, data, decrypt);
}

namespace {
Bytes Key(const std::uint8_t (&k)[8]) {
    return Bytes(k, k + 8);
}
// The length comes from a, so b must be at least as long.
Bytes Xor(const Bytes &a, const Bytes &b) {
    Bytes out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        out[i] = a[i] ^ b[i];
    return out;
}
} // namespace

Bytes OneWay(const Bytes &x) {
    using namespace velm::keycheck_tables;
    return Xor(DesEcb(Key(kOneWayKey1), x, false), DesEcb(Key(kOneWayKey2), x, false));
}

Bytes Compress(const Bytes &block16) {
    const Bytes key1 = Key(velm::keycheck_tables::kOneWayKey1);
    Bytes a(block16.begin(), block16.begin() + 8), b(block16.begin() + 8, block16.end());
    Bytes first = DesEcb(key1, Xor(a, {0, 1, 2, 3, 4, 5, 6, 7}), false);
    return DesEcb(key1, Xor(first, b), false);
}

Bytes UnlockKeyOf(const Bytes &passwordBlock) {
    return OneWay(Compress(passwordBlock));
}
Bytes CheckValueOf(const Bytes &passwordBlock) {
    return OneWay(UnlockKeyOf(passwordBlock));
}
Bytes PhraseKeyOf(const Bytes &phraseBlock) {
    return OneWay(OneWay(Compress(phraseBlock)));
}

Bytes DecryptRecords(const Bytes &image, const Bytes &masterKey) {
    // The records fill bytes 16 to 671: 16 times 41 is 656 bytes, or 82 whole DES blocks.
    return DesEcb(masterKey, Bytes(image.begin() + 16, image.begin() + 672), true);
}

} // namespace keystest
