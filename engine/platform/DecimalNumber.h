#pragma once

#include <optional>
#include <string_view>

namespace Engine {

// The double nearest to the decimal aNumber, which follows JSON's grammar
// (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?), rounded as strtod rounds in the C locale
// whatever the process's locale; a number too small for a double reads as zero of its sign,
// one too large as none. The standard library's from_chars converts, in place: about three
// times as fast as strtod on the decimals of scene files (bench/DecimalBench.cpp), and faster
// than a hand-written exact path for short decimals.
std::optional<double> ReadDecimal(std::string_view aNumber);

} // namespace Engine
