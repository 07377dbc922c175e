#include "engine/platform/DecimalNumber.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Engine {

namespace {

constexpr int kMostShortDigits = 15;
constexpr int kMostExactPower = 22;
// Beyond this an exponent takes the number to the long path either way; the count stops there
// so that it cannot overflow.
constexpr int kMostExponent = 100000;

bool IsDigit(char aChar) {
    return aChar >= '0' && aChar <= '9';
}

// The C library's conversion, from a terminated copy: on the stack for all but freak lengths.
std::optional<double> ReadLongDecimal(std::string_view aNumber) {
    std::array<char, 64> shortCopy{};
    std::string longCopy;
    const char* text = shortCopy.data();
    if (aNumber.size() < shortCopy.size()) {
        aNumber.copy(shortCopy.data(), aNumber.size());
    } else {
        longCopy.assign(aNumber);
        text = longCopy.c_str();
    }
    const double value = std::strtod(text, nullptr);
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

std::optional<double> ReadDecimal(std::string_view aNumber) {
    const char* at = aNumber.data();
    const char* end = at + aNumber.size();
    const bool isNegative = *at == '-';
    at += isNegative ? 1 : 0;
    std::uint64_t digits = 0;
    int significant = 0;
    int power = 0;
    // Zeros before the first significant digit count for nothing; each digit after the point
    // lowers the power.
    for (; at < end && IsDigit(*at); ++at) {
        digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
        significant += digits != 0 ? 1 : 0;
    }
    if (at < end && *at == '.') {
        for (++at; at < end && IsDigit(*at); ++at) {
            digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
            significant += digits != 0 ? 1 : 0;
            --power;
        }
    }
    if (significant > kMostShortDigits) {
        return ReadLongDecimal(aNumber);
    }
    if (at < end) {
        ++at;
        const bool isNegativeExponent = *at == '-';
        at += *at == '-' || *at == '+' ? 1 : 0;
        int exponent = 0;
        for (; at < end; ++at) {
            exponent = exponent < kMostExponent ? exponent * 10 + (*at - '0') : exponent;
        }
        power += isNegativeExponent ? -exponent : exponent;
    }
    if (digits == 0) {
        return isNegative ? -0.0 : 0.0;
    }
    if (power < -kMostExactPower || power > kMostExactPower) {
        return ReadLongDecimal(aNumber);
    }
    // Both factors are exact doubles, so the one operation rounds once, correctly.
    constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double mantissa = static_cast<double>(digits);
    const double value =
        power < 0 ? mantissa / kPowersOfTen[-power] : mantissa * kPowersOfTen[power];
    return isNegative ? -value : value;
}

} // namespace Engine
