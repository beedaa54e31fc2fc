// The search for small gate circuits of the DES S-boxes: each S-box output bit is split
// on input bits into smaller functions, recursively, and every gate already built is
// offered for reuse by the later splits and outputs. Functions are truth tables over the
// 64 input values.
#ifndef VELM_SOFTCIPHER_CIRCUITGEN_SEARCH_H
#define VELM_SOFTCIPHER_CIRCUITGEN_SEARCH_H

#include <array>
#include <cstdint>
#include <vector>

namespace circuitgen {

// Input value x holds input bit i (0 = the first) at bit 5 - i; truth table bit x is the
// function's value at x.
using TruthTable = std::uint64_t;

enum class Op : std::uint8_t { kInput, kAnd, kOr, kXor, kAndNot }; // kAndNot: a & ~b

struct Gate {
    Op op;
    int a, b; // operand gates; for an input, a is its number
    TruthTable table;
};

// Gates in evaluation order, the six inputs first. The circuit reads each input bit
// complemented where inputFlip has its bit (5 - i) set and leaves each output bit o
// complemented where outputFlip has bit (3 - o) set: the cipher folds both into its
// key bits, so that no gate needs a constant.
struct Circuit {
    std::vector<Gate> gates;
    std::array<int, 4> outputs{};
    unsigned inputFlip = 0, outputFlip = 0;

    int GateCount() const { return static_cast<int>(gates.size()) - 6; }
};

// The truth tables of the four output bits of an S-box.
using SboxOutputs = std::array<TruthTable, 4>;

// The smallest circuit found over `restarts` searches, each with its own choice of
// input complements, output order and tie-breaking drawn from `seed`. Deterministic.
Circuit FindCircuit(const SboxOutputs &outputs, int restarts, std::uint64_t seed);

// Evaluates the circuit on input value x: the four output bits, first in bit 3.
unsigned Evaluate(const Circuit &circuit, unsigned x);

} // namespace circuitgen

#endif
