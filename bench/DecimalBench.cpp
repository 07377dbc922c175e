/*
 * Times Engine::ReadDecimal against strtod on one and the same list of generated decimal strings.
 * Both benchmarks hand a small reader to ReadAll, which builds the list before the timed loop,
 * sums the results so that no conversion can be optimised away, and turns the elapsed time into a
 * cost per number. The generator has a fixed seed, so both readers, and repeated runs, get
 * identical text.
 */
#include "engine/platform/DecimalNumber.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The JSON reader's decimal conversion beside the C library's strtod, over decimals like those
// of scene files (positions, angles, durations, colours: up to seven digits, a point, now and
// then an exponent). Every benchmark reports the user counter ns_per_item.

namespace {

std::vector<std::string> SceneLikeDecimals(std::size_t aCount) {
    std::uint64_t state = 42;
    auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 33;
    };
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < aCount; ++i) {
        // The digits are cut to a random prefix, so short numbers are common too. The point falls
        // before the last digit at the latest, so a digit follows it: "48213" cut to "482" gives
        // "4.82" with point 1 and "0.482" with point 0.
        std::string digits = std::to_string(1 + next() % 9999999);
        digits.resize(1 + next() % digits.size());
        const std::size_t point = next() % digits.size();
        std::string number = next() % 4 == 0 ? "-" : "";
        number += point == 0 ? "0" : digits.substr(0, point);
        number += "." + digits.substr(point);
        if (next() % 8 == 0) {
            number += "e-" + std::to_string(next() % 8);
        }
        numbers.push_back(number);
    }
    return numbers;
}

void SetItemsPerIteration(benchmark::State& aState, double aItems) {
    // The rate divides the value by the elapsed seconds and kInvert turns it over. With 10000
    // items, 100 iterations and 0.05 s, 0.001 / 0.05 = 0.02, which inverts to 50 ns per item.
    aState.counters["ns_per_item"] =
        benchmark::Counter(aItems * 1e-9 * static_cast<double>(aState.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Read> void ReadAll(benchmark::State& aState, Read aRead) {
    const std::vector<std::string> numbers =
        SceneLikeDecimals(static_cast<std::size_t>(aState.range(0)));
    for (auto _ : aState) {
        double sum = 0.0;
        for (const std::string& number : numbers) {
            sum += aRead(number);
        }
        benchmark::DoNotOptimize(sum);
    }
    SetItemsPerIteration(aState, static_cast<double>(numbers.size()));
}

void DecimalRead(benchmark::State& aState) {
    // The result is dereferenced without a check, so the generator may only make text that
    // ReadDecimal accepts.
    ReadAll(aState, [](const std::string& aNumber) { return *Engine::ReadDecimal(aNumber); });
}

void DecimalStrtod(benchmark::State& aState) {
    ReadAll(aState,
            [](const std::string& aNumber) { return std::strtod(aNumber.c_str(), nullptr); });
}

} // namespace

BENCHMARK(DecimalRead)->Arg(10000);
BENCHMARK(DecimalStrtod)->Arg(10000);
