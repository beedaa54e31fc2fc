// Writes the S-box circuits as a C++ header of function templates over any type with
// &, |, ^ and ~ (a 64-bit word, a vector register).
#ifndef VELM_SOFTCIPHER_CIRCUITGEN_EMIT_H
#define VELM_SOFTCIPHER_CIRCUITGEN_EMIT_H

#include <array>
#include <string>

#include "softcipher/circuitgen/search.h"

namespace circuitgen {

std::string EmitHeader(const std::array<Circuit, 8> &circuits);

} // namespace circuitgen

#endif
