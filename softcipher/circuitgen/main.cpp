// sbox_circuit_gen [FILE]: searches gate circuits for the eight DES S-boxes and writes
// them as a header to FILE (or standard output). The search is seeded, so every run
// writes the same bytes.
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "softcipher/circuitgen/emit.h"
#include "softcipher/circuitgen/search.h"
#include "softcipher/fips46.h"

namespace {

constexpr int kRestarts = 4;
constexpr std::uint64_t kSeed = 0x5EED'DE5;

circuitgen::SboxOutputs OutputsOf(int box) {
    circuitgen::SboxOutputs outputs{};
    for (unsigned x = 0; x < 64; ++x) {
        const unsigned row = (x >> 4 & 2) | (x & 1), column = x >> 1 & 15;
        const unsigned value = sorv::fips46::S[box][row][column];
        for (int o = 0; o < 4; ++o)
            outputs[o] |= circuitgen::TruthTable{value >> (3 - o) & 1} << x;
    }
    return outputs;
}

} // namespace

int main(int argc, char **argv) {
    // One thread per S-box; each search depends on its own seed only.
    std::array<circuitgen::Circuit, 8> circuits;
    {
        std::vector<std::jthread> searches;
        for (int box = 0; box < 8; ++box)
            searches.emplace_back([&circuits, box] {
                circuits[box] = circuitgen::FindCircuit(OutputsOf(box), kRestarts, kSeed + box);
            });
    }
    for (int box = 0; box < 8; ++box) {
        for (unsigned x = 0; x < 64; ++x) {
            const unsigned row = (x >> 4 & 2) | (x & 1), column = x >> 1 & 15;
            if (circuits[box].gates.empty() ||
                circuitgen::Evaluate(circuits[box], x) != sorv::fips46::S[box][row][column]) {
                std::fprintf(stderr, "sbox_circuit_gen: no correct circuit for S-box %d\n",
                             box + 1);
                return 1;
            }
        }
    }
    const std::string header = circuitgen::EmitHeader(circuits);
    if (argc < 2) {
        std::fputs(header.c_str(), stdout);
        return 0;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << header;
    file.close();
    if (!file) {
        std::fprintf(stderr, "sbox_circuit_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
