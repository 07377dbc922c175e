#include "engine/platform/DecimalNumber.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace Engine {

namespace {

// Beyond this an exponent puts any number of a sane length out of a double's range either
// way; the count stops there so that it cannot overflow.
constexpr long kMostExponent = 100000;

bool IsDigit(char aChar) {
    return aChar >= '0' && aChar <= '9';
}

// Where the first significant digit of a nonzero decimal stands, as a power of ten: 0 for
// 1 to 9.99..., -1 for 0.1 to 0.99..., and so on.
long Magnitude(std::string_view aNumber) {
    std::size_t at = aNumber[0] == '-' ? 1 : 0;
    long magnitude = -1;
    for (; at < aNumber.size() && IsDigit(aNumber[at]); ++at) {
        magnitude += aNumber[at] != '0' || magnitude >= 0 ? 1 : 0;
    }
    if (magnitude < 0 && at < aNumber.size() && aNumber[at] == '.') {
        for (++at; at < aNumber.size() && aNumber[at] == '0'; ++at) {
            --magnitude;
        }
    }
    while (at < aNumber.size() && aNumber[at] != 'e' && aNumber[at] != 'E') {
        ++at;
    }
    if (at == aNumber.size()) {
        return magnitude;
    }
    const bool isNegative = aNumber[++at] == '-';
    at += aNumber[at] == '-' || aNumber[at] == '+' ? 1 : 0;
    long exponent = 0;
    for (; at < aNumber.size(); ++at) {
        exponent = exponent < kMostExponent ? exponent * 10 + (aNumber[at] - '0') : exponent;
    }
    return magnitude + (isNegative ? -exponent : exponent);
}

// The conversion itself, whole or not at all: the browser build's C++ library has no
// from_chars for doubles, and there strtod (whose C locale is the only one) stands in.
std::errc Convert(std::string_view aNumber, double& aValue) {
#if defined(__cpp_lib_to_chars)
    const char* end = aNumber.data() + aNumber.size();
    const auto [stop, error] = std::from_chars(aNumber.data(), end, aValue);
    return error == std::errc() && stop != end ? std::errc::invalid_argument : error;
#else
    const std::string number(aNumber);
    char* stop = nullptr;
    errno = 0;
    aValue = std::strtod(number.c_str(), &stop);
    if (stop != number.c_str() + number.size()) {
        return std::errc::invalid_argument;
    }
    return errno == ERANGE ? std::errc::result_out_of_range : std::errc();
#endif
}

} // namespace

std::optional<double> ReadDecimal(std::string_view aNumber) {
    double value = 0.0;
    const std::errc error = Convert(aNumber, value);
    if (error == std::errc::result_out_of_range && Magnitude(aNumber) < 0) {
        // Off the small end: zero, as strtod gives it.
        return aNumber[0] == '-' ? -0.0 : 0.0;
    }
    if (error != std::errc()) {
        return std::nullopt;
    }
    return value;
}

} // namespace Engine
