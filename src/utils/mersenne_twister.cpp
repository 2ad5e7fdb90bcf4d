/*
 * Produces repeatable pseudo-random numbers from a block of state words, _mt, and a read position,
 * _mti. Each constructor goes through an Init, which fills the block and sets _mti to N to mark it
 * as used up; Regenerate renews the block and sets _mti back to 0. The integer, floating-point and
 * byte methods are all scaled from 32-bit outputs. They differ in how many outputs they consume,
 * so changing which method is called, or in what order, changes the numbers that follow for a
 * given seed.
 */
#include "utils/mersenne_twister.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <random>
#include <vector>

#include "utils/argument_error.h"

namespace utils {

MersenneTwister::MersenneTwister() {
    std::random_device device;
    // std::random_device may be deterministic on some platforms, so both halves of the clock value
    // are mixed in.
    const auto ticks =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const uint32_t mixed =
        device() ^ static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32);
    Init(mixed & 0x7FFFFFFFu);  // a non-negative int, like a seed typed by hand
}

MersenneTwister::MersenneTwister(uint32_t seed) {
    Init(seed);
}

MersenneTwister::MersenneTwister(std::span<const uint32_t> initKey) {
    Init(initKey);
}

MersenneTwister::MersenneTwister(std::span<const int32_t> initKey) {
    // Conversion to unsigned is modulo 2^32, so a key word of -1 becomes 0xFFFFFFFF.
    const std::vector<uint32_t> words(initKey.begin(), initKey.end());
    Init(std::span<const uint32_t>(words));
}

void MersenneTwister::Init(uint32_t seed) {
    _mt[0] = seed;
    for (uint32_t k = 1; k < static_cast<uint32_t>(N); ++k) {
        _mt[k] = 1812433253u * (_mt[k - 1] ^ (_mt[k - 1] >> 30)) + k;
    }
    _mti = N;
}

void MersenneTwister::Init(std::span<const uint32_t> key) {
    if (key.empty())
        throw ArgumentMissingError("initKey");
    Init(19650218u);
    const size_t length = key.size();
    size_t i = 1, j = 0;
    // Runs for the longer of the state and the key, so a long key is used in full and a short one
    // is repeated: two words are taken as 0, 1, 0, 1.
    for (size_t k = std::max<size_t>(N, length); k > 0; --k) {
        _mt[i] = (_mt[i] ^ ((_mt[i - 1] ^ (_mt[i - 1] >> 30)) * 1664525u)) + key[j] +
                 static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= static_cast<size_t>(N)) {
            // Index 0 takes a copy of the last word so that the next step, at i = 1, mixes in the
            // word just written.
            _mt[0] = _mt[N - 1];
            i = 1;
        }
        if (j >= length)
            j = 0;
    }
    for (size_t k = N - 1; k > 0; --k) {
        _mt[i] =
            (_mt[i] ^ ((_mt[i - 1] ^ (_mt[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= static_cast<size_t>(N)) {
            _mt[0] = _mt[N - 1];
            i = 1;
        }
    }
    _mt[0] = 0x80000000u;  // non-zero initial state whatever the key
    _mti = N;
}

// Renews the block in place, joining the upper bits of one word with the lower bits of the next.
// The split loops keep kk + M inside the array; the second reads words that the first has already
// renewed, so the ascending order is part of the algorithm.
void MersenneTwister::Regenerate() {
    int kk = 0;
    for (; kk < N - M; ++kk) {
        const uint32_t y = (_mt[kk] & UpperMask) | (_mt[kk + 1] & LowerMask);
        _mt[kk] = _mt[kk + M] ^ (y >> 1) ^ _mag01[y & 1u];
    }
    for (; kk < N - 1; ++kk) {
        const uint32_t y = (_mt[kk] & UpperMask) | (_mt[kk + 1] & LowerMask);
        _mt[kk] = _mt[kk + (M - N)] ^ (y >> 1) ^ _mag01[y & 1u];
    }
    const uint32_t y = (_mt[N - 1] & UpperMask) | (_mt[0] & LowerMask);
    _mt[N - 1] = _mt[M - 1] ^ (y >> 1) ^ _mag01[y & 1u];
    _mti = 0;
}

uint32_t MersenneTwister::NextUInt32(uint32_t maxValue) {
    // Drawn before the zero test, so a bound of 0 still uses up one output. For a bound of 10, an
    // output of 2147483648 is divided by 429496729.5 and gives 5.
    const uint32_t r = NextUInt32();
    if (maxValue == 0)
        return 0;  // the scale is infinite: every output maps to 0
    return static_cast<uint32_t>(static_cast<double>(r) / (4294967295.0 / maxValue));
}

uint32_t MersenneTwister::NextUInt32(uint32_t minValue, uint32_t maxValue) {
    if (maxValue <= minValue) {
        throw ArgumentOutOfRangeError("maxValue", "must be greater than minValue");
    }
    const uint32_t r = NextUInt32();
    return static_cast<uint32_t>(static_cast<double>(r) / (4294967295.0 / (maxValue - minValue)) +
                                 minValue);
}

int MersenneTwister::Next() {
    return Next(INT_MAX);
}

int MersenneTwister::Next(int maxValue) {
    if (maxValue < 0)
        throw ArgumentOutOfRangeError("maxValue", "must not be negative");
    // Returns without drawing, unlike larger bounds, which use two outputs through NextDouble.
    if (maxValue <= 1)
        return 0;
    return static_cast<int>(NextDouble() * maxValue);
}

int MersenneTwister::Next(int minValue, int maxValue) {
    // Checked directly too: a wrapped subtraction would make some reversed ranges look valid.
    const auto span =
        static_cast<int32_t>(static_cast<uint32_t>(maxValue) - static_cast<uint32_t>(minValue));
    // From 2000000000 to -2000000000 the wrapped span is 294967296, which looks valid; only the
    // direct comparison rejects it. A range wider than INT_MAX shows up as a negative span.
    if (maxValue <= minValue || span <= 0) {
        throw ArgumentOutOfRangeError("maxValue",
                                      "must be greater than minValue by at most 2147483647");
    }
    return Next(span) + minValue;
}

void MersenneTwister::NextBytes(std::span<uint8_t> buffer) {
    for (uint8_t& b : buffer)
        b = static_cast<uint8_t>(Next(256));
}

double MersenneTwister::Next53Bits() {
    // Two separate statements fix which output supplies the high bits. Multiplying by 2^26 makes
    // room for the 26 low bits, giving a 53-bit integer that a double holds exactly.
    const double a = NextUInt32() >> 5;  // 27 bits
    const double b = NextUInt32() >> 6;  // 26 bits
    return a * 67108864.0 + b;
}

double MersenneTwister::NextDouble() {
    return (Next53Bits() + 0.0) * InverseOnePlus53BitsOf1s;
}

double MersenneTwister::NextDouble(bool includeOne) {
    if (!includeOne)
        return NextDouble();
    return (Next53Bits() + 0.0) * Inverse53BitsOf1s;
}

double MersenneTwister::NextDoublePositive() {
    // The added half keeps the result above zero even when all 53 bits are zero.
    return (Next53Bits() + 0.5) * Inverse53BitsOf1s;
}

float MersenneTwister::NextSingle() {
    return static_cast<float>(NextDouble());
}

float MersenneTwister::NextSingle(bool includeOne) {
    return static_cast<float>(NextDouble(includeOne));
}

float MersenneTwister::NextSinglePositive() {
    return static_cast<float>(NextDoublePositive());
}

}  // namespace utils
