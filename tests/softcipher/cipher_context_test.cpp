// Cipher contexts: each keeps its own key schedule and chaining value, apart from the
// library's registers and from every other context, on any thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "softcipher/cipher_context.h"
#include "softcipher/sorvane.h"
#include "tests/softcipher/des_harness.h"
#include "tests/softcipher/nettle_reference.h"

namespace {

using sorv::CipherContext;
using sorvtest::Bytes;
using sorvtest::NettleDes;
using sorvtest::RandomBytes;
using sorvtest::ToHex;

constexpr std::uint16_t kCbcEncrypt = CP_ENCRYPT | CP_CBC, kCbcDecrypt = CP_DECRYPT | CP_CBC;

TEST(CipherContext, StartsWithTheZeroKeyAndChainingValue) {
    CipherContext context;
    const Bytes plain = RandomBytes(40, 1), zero(8, 0);
    Bytes out(plain.size()), chain(8, 0xFF);
    context.Process(kCbcEncrypt, plain.data(), out.data(), 5);
    Bytes iv = zero;
    EXPECT_EQ(ToHex(out), ToHex(NettleDes(kCbcEncrypt, zero, iv, plain)));
    context.GetChain(chain.data());
    EXPECT_EQ(ToHex(chain), ToHex(iv));
}

// Request behaves as SORVANE does on its registers: a present key or iv replaces the
// context's, an absent one keeps it.
TEST(CipherContext, RequestKeepsWhatIsAbsent) {
    const Bytes key = RandomBytes(8, 2), iv = RandomBytes(8, 3), plain = RandomBytes(64, 4);
    CipherContext context;
    Bytes first(32), second(32);
    CRYPTPARAM request{plain.data(), first.data(), key.data(), iv.data(), 0, kCbcEncrypt, 4};
    EXPECT_EQ(context.Request(request), 0);
    request = {plain.data() + 32, second.data(), nullptr, nullptr, 0, kCbcEncrypt, 4};
    EXPECT_EQ(context.Request(request), 0);
    Bytes whole = first;
    whole.insert(whole.end(), second.begin(), second.end());
    Bytes chain = iv;
    EXPECT_EQ(ToHex(whole), ToHex(NettleDes(kCbcEncrypt, key, chain, plain)));
}

// A context changes nothing in the library's registers, and the library's calls
// change nothing in a context.
TEST(CipherContext, IndependentOfTheLibraryState) {
    const Bytes libraryKey = RandomBytes(8, 5), contextKey = RandomBytes(8, 6);
    const Bytes iv = RandomBytes(8, 7), plain = RandomBytes(16, 8);
    Bytes out(16);
    sorvtest::Call(SORVANE, kCbcEncrypt, plain.data(), out.data(), 1, libraryKey.data(), iv.data());

    CipherContext context(contextKey.data());
    context.SetChain(iv.data());
    Bytes contextOut(16);
    context.Process(kCbcEncrypt, plain.data(), contextOut.data(), 1);
    sorvtest::Call(SORVANE, kCbcEncrypt, plain.data() + 8, out.data() + 8, 1, nullptr, nullptr);
    context.Process(kCbcEncrypt, plain.data() + 8, contextOut.data() + 8, 1);

    Bytes libraryChain = iv, contextChain = iv;
    EXPECT_EQ(ToHex(out), ToHex(NettleDes(kCbcEncrypt, libraryKey, libraryChain, plain)));
    EXPECT_EQ(ToHex(contextOut), ToHex(NettleDes(kCbcEncrypt, contextKey, contextChain, plain)));
}

// Two files on two threads at once, each through its own context, in requests of the
// engine's size: every byte as one thread alone would give it.
TEST(CipherContext, TwoThreadsAtOnce) {
    constexpr int kRequests = 24, kBlocks = 4096;
    struct Stream {
        std::uint16_t mode;
        Bytes key, iv, input, output;
    };
    std::vector<Stream> streams;
    for (int i = 0; i < 4; ++i) {
        const std::uint16_t mode = i % 2 == 0 ? kCbcEncrypt : kCbcDecrypt;
        streams.push_back({mode,
                           RandomBytes(8, 10u + i),
                           RandomBytes(8, 20u + i),
                           RandomBytes(8u * kBlocks * kRequests, 30u + i),
                           {}});
    }
    std::vector<std::thread> threads;
    for (Stream &s : streams)
        threads.emplace_back([&s] {
            CipherContext context(s.key.data());
            context.SetChain(s.iv.data());
            s.output.resize(s.input.size());
            for (int r = 0; r < kRequests; ++r) {
                const std::size_t at = 8u * kBlocks * r;
                context.Process(s.mode, s.input.data() + at, s.output.data() + at, kBlocks);
            }
        });
    for (std::thread &t : threads)
        t.join();
    for (Stream &s : streams) {
        Bytes iv = s.iv;
        EXPECT_TRUE(s.output == NettleDes(s.mode, s.key, iv, s.input)) << "mode " << s.mode;
    }
}

} // namespace
