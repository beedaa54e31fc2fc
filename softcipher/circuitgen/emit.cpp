/*
 * Prints eight gate circuits as the text of a C++ header. EmitHeader adds up the gate counts,
 * writes the flip tables, then one function template per circuit with a constant for each gate,
 * and last a dispatcher that picks among them at compile time. Constants are declared in gate list
 * order, so a gate's operands must come before it in the list.
 */
#include "softcipher/circuitgen/emit.h"

#include <iomanip>
#include <sstream>

namespace circuitgen {

namespace {

// The first six gates are the inputs: 5 gives x[5], and 6 gives t6, the first computed value.
std::string Name(int n) {
    std::ostringstream s;
    if (n < 6)
        s << "x[" << n << "]";
    else
        s << "t" << n;
    return s.str();
}

// The and-not text ends in ~, so the name printed after it is the operand complemented, as in
// `x[0] & ~t6`.
const char *OperatorOf(Op op) {
    switch (op) {
    case Op::kAnd:
        return " & ";
    case Op::kOr:
        return " | ";
    case Op::kXor:
        return " ^ ";
    case Op::kAndNot:
        return " & ~";
    case Op::kInput:
        break;
    }
    return "";
}

// Writes the highest bit first and keeps leading zeros: 5 at width 6 gives 0b000101, whose digits
// then line up with x[0] to x[5].
void Bits(std::ostream &out, unsigned value, int width) {
    out << "0b";
    for (int i = width - 1; i >= 0; --i)
        out << ((value >> i & 1) ? '1' : '0');
}

template <class Field>
void FlipList(std::ostream &out, const char *name, const std::array<Circuit, 8> &circuits,
              Field field, int width) {
    out << "inline constexpr unsigned " << name << "[8] = {\n   ";
    for (int j = 0; j < 8; ++j) {
        // The first separator completes the four-column indent begun by the three spaces above.
        out << (j ? ", " : " ");
        Bits(out, field(circuits[j]), width);
    }
    out << "};\n";
}

} // namespace

std::string EmitHeader(const std::array<Circuit, 8> &circuits) {
    // Built once because the list appears twice, in the opening comment and in kGateCount.
    std::ostringstream counts;
    int total = 0;
    for (int j = 0; j < 8; ++j) {
        total += circuits[j].GateCount();
        counts << (j ? ", " : "") << circuits[j].GateCount();
    }

    std::ostringstream out;
    out << "// The DES S-boxes as circuits of and, or, xor and and-not gates, for the bitsliced\n"
           "// cipher. Written by sbox_circuit_gen from the S-box tables of fips46.h; do not\n"
           "// edit (the build target sbox_circuits writes it anew).\n"
           "//\n"
           "// Sbox<j>(x, y) computes S-box j + 1 with the input bits x[0] (the first) to x[5]\n"
           "// complemented where kInputFlip[j] has bit 5 - i set, and leaves output bit y[o]\n"
           "// (y[0] the first) complemented where kOutputFlip[j] has bit 3 - o set.\n"
        << "// Gates per S-box: " << counts.str() << "; " << total << " in all, " << std::fixed
        << std::setprecision(2) << total / 8.0 << " on average.\n"
        << "#ifndef VELM_SOFTCIPHER_DES_SBOX_CIRCUITS_H\n"
           "#define VELM_SOFTCIPHER_DES_SBOX_CIRCUITS_H\n\n"
           "// Kept as the generator writes it: a test compares the bytes.\n"
           "// clang-format off\n\n"
           "namespace sorv::circuits {\n\n";
    FlipList(
        out, "kInputFlip", circuits, [](const Circuit &c) { return c.inputFlip; }, 6);
    FlipList(
        out, "kOutputFlip", circuits, [](const Circuit &c) { return c.outputFlip; }, 4);
    out << "inline constexpr int kGateCount[8] = {" << counts.str() << "};\n";

    for (int j = 0; j < 8; ++j) {
        const Circuit &c = circuits[j];
        out << "\n// " << c.GateCount() << " gates.\n"
            << "template <class V>\ninline void S" << j + 1 << "(const V *x, V *y) {\n";
        // Starts past the inputs, which are parameters of the written function and need no
        // declaration.
        for (std::size_t n = 6; n < c.gates.size(); ++n) {
            const Gate &g = c.gates[n];
            out << "    const V " << Name(static_cast<int>(n)) << " = " << Name(g.a)
                << OperatorOf(g.op) << Name(g.b) << ";\n";
        }
        // An output may name an input directly or share a gate with another output; a plain copy
        // serves both.
        for (int o = 0; o < 4; ++o)
            out << "    y[" << o << "] = " << Name(c.outputs[o]) << ";\n";
        out << "}\n";
    }
    // The box number counts from 0 and the functions from 1, so Sbox<0> calls S1. A Box outside 0
    // to 7 matches no branch and leaves y unwritten.
    out << "\ntemplate <int Box, class V>\ninline void Sbox(const V *x, V *y) {\n";
    for (int j = 0; j < 8; ++j)
        out << (j ? "    else if" : "    if") << " constexpr (Box == " << j << ")\n        S"
            << j + 1 << "(x, y);\n";
    out << "}\n\n}  // namespace sorv::circuits\n\n// clang-format on\n\n#endif\n";
    return out.str();
}

} // namespace circuitgen
