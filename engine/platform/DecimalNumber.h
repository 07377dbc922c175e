#pragma once

#include <optional>
#include <string_view>

namespace Engine {

// The double nearest to the decimal aNumber, which follows JSON's grammar
// (-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?), bit for bit the one strtod gives; a
// number too small for a double reads as zero of its sign, one too large as none.
//
// A decimal of at most 15 significant digits and a power of ten within 10^-22..10^22, as
// nearly every number of our files is, takes one multiplication or division of two exact
// doubles, which rounds correctly: about three times as fast as strtod (bench/DecimalBench.cpp).
// Others go to strtod, whose decimal point is the process's; the system never sets a locale.
// (The standard library's from_chars for doubles would serve too, but the browser build's
// library has none.)
std::optional<double> ReadDecimal(std::string_view aNumber);

} // namespace Engine
