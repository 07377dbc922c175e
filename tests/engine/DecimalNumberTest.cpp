#include "engine/platform/DecimalNumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::ReadDecimal;

// The C library's double, bit for bit; none where it overflows.
std::optional<double> CLibraryValue(const std::string& aNumber) {
    const double value = std::strtod(aNumber.c_str(), nullptr);
    return value == HUGE_VAL || value == -HUGE_VAL ? std::nullopt : std::optional<double>(value);
}

void ExpectSameAsCLibrary(const std::string& aNumber) {
    SCOPED_TRACE(aNumber);
    const std::optional<double> expected = CLibraryValue(aNumber);
    const std::optional<double> read = ReadDecimal(aNumber);
    ASSERT_EQ(read.has_value(), expected.has_value());
    if (read) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(*expected));
    }
}

// The edges of the one-operation path (15 digits, 10^22) on both sides, the edges of a double,
// zeros and signs, and numbers longer than any buffer a copy might use.
TEST(DecimalNumberTest, ReadsTheEdgesAsTheCLibraryDoes) {
    const std::vector<std::string> numbers = {
        "0.1",
        "0.3",
        "-0.0",
        "0e5",
        "0.000e-400",
        "-0e400",
        "4.35",
        "1.50",
        "0.000001234",
        "1e22",
        "1e23",
        "1e-22",
        "1e-23",
        "123456789012345e22",
        "123456789012345e23",
        "1234567890123456e0",
        "123456789012345.6",
        "12345678901234.5",
        "0.000000000000000000001234567890123456",
        "999999999999999e22",
        "9007199254740993e-22",
        "9007199254740993",
        "9007199254740993.0",
        "2.2250738585072014e-308",
        "2.2250738585072011e-308",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "5e-324",
        "1e-400",
        "-1e-400",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "1e309",
        "-1e309",
        "1e100000000000000000000",
        "1e-100000000000000000000",
        "1E+2",
        "-7.25e-3",
        "0.1000000000000000055511151231257827",
        "3." + std::string(200, '1'),
        "0." + std::string(400, '0') + "1e400",
        std::string(300, '9') + ".5e-300",
    };
    for (const std::string& number : numbers) {
        ExpectSameAsCLibrary(number);
    }
}

// A fixed sequence of mantissas of 1 to 19 digits, points, leading zeros and powers across the
// whole range of a double, deterministic from run to run: both the short path and the long one.
TEST(DecimalNumberTest, RandomDecimalsReadAsTheCLibraryReadsThem) {
    std::uint64_t state = 20270103;
    auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 33;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string digits =
            std::to_string(1 + next() % 999999999) + std::to_string(next() % 1000000000);
        digits.resize(1 + next() % digits.size());
        const std::size_t point = next() % (digits.size() + 1);
        const bool isShortPower = next() % 2 == 0;
        const int power = isShortPower ? static_cast<int>(next() % 61) - 30
                                       : static_cast<int>(next() % 661) - 340;
        // Appended: "-" + string trips GCC 12's false -Wrestrict at -O3 (GCC bug 105329).
        std::string number = next() % 2 ? "-" : "";
        number += point == 0 ? "0" : digits.substr(0, point);
        if (point < digits.size()) {
            // Zeros after the point, before the digits, in some.
            number += '.';
            number.append(point == 0 ? next() % 4 : 0, '0');
            number += digits.substr(point);
        }
        number += 'e';
        number += std::to_string(power);
        ExpectSameAsCLibrary(number);
    }
}

} // namespace
