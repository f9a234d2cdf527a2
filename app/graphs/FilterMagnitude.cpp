/*
 * Evaluates the dB response of one biquad section a point at a time, without keeping state.
 * bandMagnitudeDb hands the bank's coefficients and sample period to biquadMagnitudeDb, which
 * computes the squared magnitudes of numerator and denominator and subtracts their fastLog10
 * values.
 */
#include "graphs/FilterMagnitude.h"

#include "graphs/FilterBank.h"

#include <cmath>
#include <cstdint>
#include <cstring>

float fastLog10(float x)
{
    // These defaults serve x = 0: exponent -32 plus about -1 from the cubic at 0.5, times 0.30103,
    // gives -9.93.
    float mantissa = 0.5f;
    int exponent = -32;
    if (x != 0.0f) {
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        exponent = static_cast<int>((bits >> 23) & 0xffu) - 126;
        // Same sign and fraction, exponent of 0.5: 0.5 <= mantissa < 1 for positive x.
        bits = (bits & ~(0xffu << 23)) | (126u << 23);
        std::memcpy(&mantissa, &bits, sizeof mantissa);
    }
    const float log2Mantissa = ((1.2313379f * mantissa - 4.1180587f) * mantissa + 6.021541f) * mantissa - 3.1338398f;
    return (static_cast<float>(exponent) + log2Mantissa) * 0.30103f;
}

float biquadMagnitudeDb(const BiquadCoefficients& c, float frequency, float samplePeriod)
{
    const double s = std::sin(3.141592653589793 * frequency * samplePeriod);
    const double phi = s * s;
    const double b0 = c.b0;
    const double b1 = c.b1;
    const double b2 = c.b2;
    const double c1 = c.c1;
    const double c2 = c.c2;
    const double sumB = b0 + b1 + b2;
    // The feedback terms carry the opposite sign: the denominator is 1 - c1 z^-1 - c2 z^-2.
    const double sumA = 1.0 - c1 - c2;
    const auto num = static_cast<float>(sumB * sumB - 4.0 * phi * (b0 * b1 + 4.0 * b0 * b2 + b1 * b2)
                                        + 16.0 * phi * phi * b0 * b2);
    const auto den = static_cast<float>(sumA * sumA - 4.0 * phi * (-c1 - 4.0 * c2 + c1 * c2)
                                        - 16.0 * phi * phi * c2);
    // Factor 10 rather than 20, because num and den are already squared magnitudes.
    return 10.0f * (fastLog10(num) - fastLog10(den));
}

float bandMagnitudeDb(const FilterBank& bank, float frequency)
{
    return biquadMagnitudeDb(bank.coefficients, frequency, bank.samplePeriod);
}
