#pragma once

#include "graphs/BiquadCoefficients.h"

class FilterBank;

// Base-10 logarithm from the float's exponent and a cubic in its mantissa: within
// about 0.0004 of log10, and about -9.93 (not minus infinity) for 0.
float fastLog10(float x);

// Magnitude in dB of the section at frequency (Hz) for the sample period (s), from the
// closed form of |H|^2: one sine and two fast logarithms per point.
float biquadMagnitudeDb(const BiquadCoefficients& coefficients, float frequency, float samplePeriod);

// The magnitude of the band the bank designed last.
float bandMagnitudeDb(const FilterBank& bank, float frequency);
