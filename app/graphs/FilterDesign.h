#pragma once

#include "graphs/BiquadCoefficients.h"

class FilterBank;

// The processor runs its equalisers at this rate; the drawn curves follow it.
constexpr float FilterSampleRate = 72000.0f;

// The processor's numbers for a band's DSP filter type.
namespace FilterKind {
enum : unsigned {
    Peaking = 0,
    PeakingTQRL = 1,
    Bandpass = 2,
    Notch = 3,
    Lowpass1 = 4,
    Lowpass2 = 5,
    LowpassResonant = 6,
    Highpass1 = 7,
    Highpass2 = 8,
    HighpassResonant = 9,
    LowShelf1 = 10,
    LowShelf2 = 11,
    LowShelfTQRL = 12,
    HighShelf1 = 13,
    HighShelf2 = 14,
    HighShelfTQRL = 15,
    Allpass1 = 16,
    Allpass2 = 17,
    PeakingHwl = 18,
    Flat = 19,
    PeakingNdPlus = 20,
    PeakingOrmun = 21,
    LowShelfNdPlus = 22,
    HighShelfNdPlus = 23,
    Count = 24
};
}

// Designs one section of the given kind: frequency in Hz, gain in dB, shape the
// kind's Q or shelf slope. A kind of Count or more leaves out as it was.
// Inputs are not checked: degenerate ones give non-finite coefficients.
void designBiquad(float frequency, float gain, float shape, float sampleRate, unsigned kind,
                  BiquadCoefficients& out);

// Section from the analog H(s) = (B2 s^2 + B1 s + B0) / (A2 s^2 + A1 s + A0) by the
// plain bilinear substitution (no prewarping).
void bilinearFromAnalog(float B2, float B1, float B0, float A2, float A1, float A0, float sampleRate,
                        BiquadCoefficients& out);

// Designs band bandIndex of the bank into the bank's coefficients at FilterSampleRate,
// with the kind the bank's family gives the band's type. An index outside the bank
// is ignored.
void designBand(FilterBank& bank, int bandIndex);

// The kind's name; "NEEDS NAME" for a number past the last kind.
const char* filterKindName(unsigned kind);
