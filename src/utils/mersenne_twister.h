// The published MT19937 generator (init_genrand and init_by_array seedings, tempering, 53-bit
// fractions), a self-contained stream independent of the shared generator. Two generators seeded
// alike give the same sequence; bad arguments throw ArgumentError types, never abort.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace utils {

class MersenneTwister {
public:
    // The standard uniform random bit generator shape, so the generator feeds <random>
    // distributions and std::shuffle: every 32-bit value, one NextUInt32 per call.
    using result_type = uint32_t;
    static constexpr result_type min() { return 0u; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }
    result_type operator()() { return NextUInt32(); }

    // Seeded from a non-negative integer taken from the clock and the system's entropy.
    MersenneTwister();
    explicit MersenneTwister(uint32_t seed);
    // init_by_array; throws ArgumentMissingError("initKey") for an empty key.
    explicit MersenneTwister(std::span<const uint32_t> initKey);
    explicit MersenneTwister(std::span<const int32_t> initKey);

    // The next tempered 32-bit output.
    uint32_t NextUInt32() {
        if (_mti >= N)
            Regenerate();
        uint32_t y = _mt[static_cast<size_t>(_mti++)];
        y ^= y >> 11;
        y ^= (y << 7) & TemperingMaskB;
        y ^= (y << 15) & TemperingMaskC;
        y ^= y >> 18;
        return y;
    }
    // r scaled onto [0, maxValue] (maxValue itself only for the top output).
    uint32_t NextUInt32(uint32_t maxValue);
    // r scaled onto [minValue, maxValue]; throws ArgumentOutOfRangeError when maxValue <= minValue.
    uint32_t NextUInt32(uint32_t minValue, uint32_t maxValue);

    // A non-negative int below 2147483647.
    int Next();
    // An int in [0, maxValue); 0 without a draw for 0 and 1; throws ArgumentOutOfRangeError when
    // negative.
    int Next(int maxValue);
    // An int in [minValue, maxValue); throws ArgumentOutOfRangeError when the range is empty or
    // wider than an int can count.
    int Next(int minValue, int maxValue);

    // Each byte receives Next(256).
    void NextBytes(std::span<uint8_t> buffer);

    // 53-bit fractions from two outputs: [0, 1); with includeOne [0, 1]; Positive adds a half
    // step to stay above 0.
    double NextDouble();
    double NextDouble(bool includeOne);
    double NextDoublePositive();
    // The same doubles rounded to float (rounding may reach 1 at the very top).
    float NextSingle();
    float NextSingle(bool includeOne);
    float NextSinglePositive();

private:
    static constexpr int N = 624;
    static constexpr int M = 397;
    static constexpr uint32_t MatrixA = 0x9908B0DFu;
    static constexpr uint32_t UpperMask = 0x80000000u;
    static constexpr uint32_t LowerMask = 0x7FFFFFFFu;
    static constexpr uint32_t TemperingMaskB = 0x9D2C5680u;
    static constexpr uint32_t TemperingMaskC = 0xEFC60000u;
    static constexpr double FiftyThreeBitsOf1s = 9007199254740991.0;
    static constexpr double Inverse53BitsOf1s = 1.0 / FiftyThreeBitsOf1s;
    static constexpr double OnePlus53BitsOf1s = 9007199254740992.0;
    static constexpr double InverseOnePlus53BitsOf1s = 1.0 / OnePlus53BitsOf1s;
    static constexpr std::array<uint32_t, 2> _mag01 = {0u, MatrixA};

    void Init(uint32_t seed);
    void Init(std::span<const uint32_t> key);
    void Regenerate();
    // The 53-bit integer behind the fractions, as a double.
    double Next53Bits();

    std::array<uint32_t, N> _mt{};
    int16_t _mti = N;
};

}  // namespace utils
