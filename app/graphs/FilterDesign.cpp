/*
 * Designs second-order filter coefficients for equaliser bands. designBand reads one band of the
 * bank, chooses a kind from the bank's family and the band's type and has designBiquad write into
 * the bank's single coefficient set, so a band's magnitudes have to be read before the next band
 * is designed. The designs come out normalised to a leading denominator coefficient of 1. A
 * refused band index or kind leaves the former coefficients in place.
 */
#include "graphs/FilterDesign.h"

#include "graphs/FilterBank.h"

#include <cmath>

namespace {

// Single-precision circle constants the curves are defined with.
constexpr float TwoPiSingle = 6.2831855f;
constexpr float PiSingle = 3.1415927f;
// 10^(15/20): the TQRL prototypes' Q scale.
constexpr float TqrlScale = 5.623413f;

// Bell prototype (s^2 + (A/q) s + 1) / (s^2 + s/q + 1) for a boost and its inverse
// for a cut, through the bilinear transform prewarped to the centre.
void designTqrlBell(float w0, float q, float A, float gain, BiquadCoefficients& out)
{
    // Multiplying the prototype through by 4 q tan(w0/2)^2 leaves three sums: a from the constant
    // term, c from s^2 and d from the damping. At the centre the first two cancel, so a boost's
    // gain there is A d / d = A.
    const float T = 2.0f * std::tan(w0 / 2.0f);
    const float a = T * T * q;
    const float c = 4.0f * q;
    const float d = 2.0f * T;
    if (gain >= 0.0f) {
        const float n = 1.0f / (a + d + c);
        out.b0 = (A * d + a + c) * n;
        out.b2 = (a + c - A * d) * n;
        out.c1 = -2.0f * (a - c) * n;
        out.b1 = -out.c1;
        out.c2 = -(a - d + c) * n;
    } else {
        // A cut has A below 1 and puts it in the denominator, multiplied through by A here; -6 dB
        // is thus the inverse of +6 dB at the same q.
        const float n = 1.0f / (A * a + d + A * c);
        out.b0 = A * (a + d + c) * n;
        out.b2 = A * (a - d + c) * n;
        out.c1 = -2.0f * A * (a - c) * n;
        out.b1 = -out.c1;
        out.c2 = -(A * a - d + A * c) * n;
    }
}

// Bell prototype (s^2 + N s + 1) / (s^2 + D s + 1), s normalised by t = tan(w0/2).
void designNdBell(float t, float D, float N, BiquadCoefficients& out)
{
    // The gain is N / D at the centre and 1 at DC and at half the sample rate, so callers set the
    // boost or cut by that quotient and the width by the size of D and N.
    const float t2 = t * t;
    const float n = 1.0f / (1.0f + D * t + t2);
    out.b0 = (1.0f + N * t + t2) * n;
    out.b2 = (1.0f - N * t + t2) * n;
    out.c1 = -2.0f * (t2 - 1.0f) * n;
    out.b1 = -out.c1;
    out.c2 = -(1.0f - D * t + t2) * n;
}

// First-order shelf; the high shelf is the low one with z turned to -z, which
// turns the signs of the z^-1 terms.
void designFirstOrderShelf(float K, float A, bool high, BiquadCoefficients& out)
{
    const float sign = high ? -1.0f : 1.0f;
    // At DC the low shelf gives 2 A K / (2 K) = A and at half the sample rate 2 / 2 = 1; the sign
    // swaps the two ends for the high shelf.
    out.b0 = (1.0f + A * K) / (1.0f + K);
    out.b1 = sign * (A * K - 1.0f) / (1.0f + K);
    out.b2 = 0.0f;
    out.c1 = sign * (1.0f - K) / (1.0f + K);
    out.c2 = 0.0f;
}

// Second-order shelf in the shelf-slope form, A = 10^(G/40); the high shelf
// again by z -> -z (cos(w0) and the z^-1 terms change sign).
void designSlopeShelf(float w0, float A, float S, bool high, BiquadCoefficients& out)
{
    const float sign = high ? -1.0f : 1.0f;
    // The root exists for S above 0 and up to 1, since A^2 + 1 exceeds (A - 1)^2 for positive A;
    // with a larger S it depends on the gain.
    const float beta = std::sqrt((A * A + 1.0f) / S - (A - 1.0f) * (A - 1.0f));
    const float cs = sign * std::cos(w0);
    const float sn = std::sin(w0);
    const float a0 = (A + 1.0f) + (A - 1.0f) * cs + beta * sn;
    out.b0 = A * ((A + 1.0f) - (A - 1.0f) * cs + beta * sn) / a0;
    out.b1 = sign * 2.0f * A * ((A - 1.0f) - (A + 1.0f) * cs) / a0;
    out.b2 = A * ((A + 1.0f) - (A - 1.0f) * cs - beta * sn) / a0;
    out.c1 = sign * 2.0f * ((A - 1.0f) + (A + 1.0f) * cs) / a0;
    out.c2 = -((A + 1.0f) + (A - 1.0f) * cs - beta * sn) / a0;
}

// The TQRL shelves' Q for a shelf slope S (defined below S of about 29.6).
float tqrlShelfQ(float S)
{
    // S = 1 gives sqrt(5.623 / 53.79) = 0.323 and S = 10 gives 1.235; towards 29.6 the denominator
    // shrinks to 0 and the Q climbs without bound.
    return static_cast<float>(
        std::sqrt(static_cast<double>(TqrlScale) * S / (55.671440848502385 - 1.880665744601468 * S)));
}

void designTqrlLowShelf(float w0, float gain, float S, BiquadCoefficients& out)
{
    // Only the size of the gain goes into A, so A is at least 1 in both branches; a cut swaps the
    // boost's numerator and denominator. At DC the boost leaves A a / a = A, at half the sample
    // rate r c / (r c) = 1.
    const float A = std::pow(10.0f, std::fabs(gain) / 20.0f);
    const float T = 2.0f * std::tan(w0 / 2.0f);
    const float q = tqrlShelfQ(S);
    const float a = T * T * q;
    const float r = std::sqrt(A);
    const float c = 4.0f * q;
    if (gain >= 0.0f) {
        const float n = 1.0f / (a + 2.0f * r * T + r * c);
        out.b0 = (A * a + 2.0f * A * T + r * c) * n;
        out.b1 = 2.0f * (A * a - r * c) * n;
        out.b2 = (A * a - 2.0f * A * T + r * c) * n;
        out.c1 = -2.0f * (a - r * c) * n;
        out.c2 = -(a - 2.0f * r * T + r * c) * n;
    } else {
        const float n = 1.0f / (A * a + 2.0f * A * T + r * c);
        out.b0 = (a + 2.0f * r * T + r * c) * n;
        out.b1 = 2.0f * (a - r * c) * n;
        out.b2 = (a - 2.0f * r * T + r * c) * n;
        out.c1 = -2.0f * (A * a - r * c) * n;
        out.c2 = -(A * a - 2.0f * A * T + r * c) * n;
    }
}

void designTqrlHighShelf(float w0, float gain, float S, BiquadCoefficients& out)
{
    const float A = std::pow(10.0f, std::fabs(gain) / 20.0f);
    const float T = 2.0f * std::tan(w0 / 2.0f);
    const float q = tqrlShelfQ(S);
    const float r = std::sqrt(A);
    // r sits on the a term here, not on c: the boost gives a / a = 1 at DC and A c / c = A at half
    // the sample rate.
    const float a = r * T * T * q;
    const float d = 2.0f * r * T;
    const float c = 4.0f * q;
    if (gain >= 0.0f) {
        const float n = 1.0f / (a + d + c);
        out.b0 = (a + 2.0f * A * T + A * c) * n;
        out.b1 = 2.0f * (a - A * c) * n;
        out.b2 = (a - 2.0f * A * T + A * c) * n;
        out.c1 = -2.0f * (a - c) * n;
        out.c2 = -(a - d + c) * n;
    } else {
        const float n = 1.0f / (a + 2.0f * A * T + A * c);
        out.b0 = (a + d + c) * n;
        out.b1 = 2.0f * (a - c) * n;
        out.b2 = (a - d + c) * n;
        out.c1 = -2.0f * (a - A * c) * n;
        out.c2 = -(a - 2.0f * A * T + A * c) * n;
    }
}

// Shelf prototype (P s^2 + 2V s + V^2) / (P s^2 + 2W s + W^2) with s = k (1 - z^-1)/(1 + z^-1);
// the high shelf takes k = tan(w0/2) and turns the signs of the z^-1 terms.
void designNdShelf(float w0, float gain, float S, bool high, BiquadCoefficients& out)
{
    const float A = std::pow(10.0f, gain / 20.0f);
    const float tanHalf = std::tan(w0 / 2.0f);
    const float k = high ? tanHalf : 1.0f / tanHalf;
    const float S2 = S * S;
    // P has to be positive for the square root below; the polynomial gives 0.039 for S = 1 and
    // stays above 0 from an S of about 0.56 upwards.
    const float P = 0.00052122f * S2 * S2 - 0.012491f * S2 * S + 0.10729f * S2 - 0.056105f * S - 0.00017533f;
    float X;
    // The branches nearly meet at the limits: at 6 dB, where A is 1.995, the first gives 5.64 and
    // the second 5.65. At exactly 0 dB the small offset keeps X * X apart from A * A, or the
    // quotient for W would be 0 / 0.
    if (gain >= 6.0f)
        X = 4.0f * A / std::sqrt(2.0f);
    else if (gain > 0.0f)
        X = 4.0f * std::sqrt(A);
    else if (gain == 0.0f)
        X = A + 0.000001f;
    else if (gain > -6.0f)
        X = std::sqrt(A) / 4.0f;
    else
        X = std::sqrt(2.0f) * A / 4.0f;
    const float Y = A - X * (A - 1.0f);
    const float W = std::sqrt(std::sqrt(P) * std::fabs(X * X - Y) / std::fabs(A * A - X * X));
    const float V = std::sqrt(A) * W;
    const float Pk2 = P * k * k;
    const float n = 1.0f / (Pk2 + 2.0f * k * W + W * W);
    const float sign = high ? -1.0f : 1.0f;
    out.b0 = (Pk2 + 2.0f * k * V + V * V) * n;
    out.b1 = sign * -2.0f * (Pk2 - V * V) * n;
    out.b2 = (Pk2 - 2.0f * k * V + V * V) * n;
    out.c1 = sign * 2.0f * (Pk2 - W * W) * n;
    out.c2 = -(Pk2 - 2.0f * k * W + W * W) * n;
}

} // namespace

void designBiquad(float f, float G, float shape, float fs, unsigned kind, BiquadCoefficients& out)
{
    if (kind >= FilterKind::Count)
        return;
    const float Q = shape;
    const float S = shape;
    // f has to stay below fs / 2: there w0 reaches pi and tan(w0 / 2), which many of the kinds
    // use, has its pole.
    const float w0 = TwoPiSingle * f / fs;
    const float A = std::pow(10.0f, G / 20.0f);

    switch (kind) {
    case FilterKind::Peaking: {
        // w0 / Q is the bell's width as an angle. Dividing by sqrt(A) puts its edges where the
        // magnitude is sqrt(A), half the gain in dB, and makes a cut the inverse of the same
        // boost.
        const float K = static_cast<float>(std::tan(static_cast<double>(w0 / (2.0f * Q)))
                                           / std::sqrt(static_cast<double>(A)));
        out.b0 = (1.0f + A * K) / (1.0f + K);
        out.b1 = static_cast<float>(-2.0 * std::cos(static_cast<double>(w0)) / (1.0f + K));
        out.b2 = (1.0f - A * K) / (1.0f + K);
        out.c1 = -out.b1;
        out.c2 = -(1.0f - K) / (1.0f + K);
        break;
    }
    case FilterKind::PeakingTQRL:
        designTqrlBell(w0, static_cast<float>(Q * TqrlScale * 0.1837329873930997), A, G, out);
        break;
    case FilterKind::Bandpass: {
        // The edges lie f / Q apart with f as their geometric mean: f = 1000 and Q = 1 give 618
        // and 1618 Hz. Each edge is prewarped by itself, so fh must stay below fs / 2 too.
        const float i = 1.0f / Q;
        const float r = std::sqrt(i * i + 4.0f);
        const float fl = f * (r - i) / 2.0f;
        const float fh = f * (r + i) / 2.0f;
        const float tl = std::tan(PiSingle * fl / fs);
        const float th = std::tan(PiSingle * fh / fs);
        const float B = th - tl;
        const float P = th * tl;
        const float n = 1.0f / (1.0f + B + P);
        out.b0 = A * B * n;
        out.b1 = 0.0f;
        out.b2 = -out.b0;
        out.c1 = 2.0f * (1.0f - P) * n;
        out.c2 = -(1.0f - B + P) * n;
        break;
    }
    case FilterKind::Notch: {
        const float alpha = std::sin(w0) / (2.0f * Q);
        const float n = 1.0f / (1.0f + alpha);
        out.b0 = n;
        out.b1 = -2.0f * std::cos(w0) * n;
        out.b2 = n;
        out.c1 = -out.b1;
        out.c2 = -(1.0f - alpha) * n;
        break;
    }
    case FilterKind::Lowpass1: {
        const float t = std::tan(PiSingle * f / fs);
        const float n = 1.0f / (1.0f + t);
        out.b0 = t * n;
        out.b1 = out.b0;
        out.b2 = 0.0f;
        out.c1 = (1.0f - t) * n;
        out.c2 = 0.0f;
        break;
    }
    case FilterKind::Lowpass2: {
        const float t = std::tan(PiSingle * f / fs);
        const float n = 1.0f / (1.0f + 1.4142135f * t + t * t);
        out.b0 = t * t * n;
        out.b1 = 2.0f * out.b0;
        out.b2 = out.b0;
        out.c1 = -2.0f * (t * t - 1.0f) * n;
        out.c2 = -(t * t - 1.4142135f * t + 1.0f) * n;
        break;
    }
    case FilterKind::LowpassResonant: {
        // Analog corner, not prewarped: it sits slightly low at high frequencies.
        const float W = TwoPiSingle * f;
        bilinearFromAnalog(0.0f, 0.0f, W * W, 1.0f, W / Q, W * W, fs, out);
        break;
    }
    case FilterKind::Highpass1: {
        const float t = std::tan(PiSingle * f / fs);
        const float p = (1.0f - t) / (1.0f + t);
        out.b0 = (1.0f + p) / 2.0f;
        out.b1 = -out.b0;
        out.b2 = 0.0f;
        out.c1 = p;
        out.c2 = 0.0f;
        break;
    }
    case FilterKind::Highpass2: {
        const float alpha = 0.70710677f * std::sin(w0);
        const float cs = std::cos(w0);
        const float n = 1.0f / (1.0f + alpha);
        out.b0 = (1.0f + cs) / 2.0f * n;
        out.b1 = -2.0f * out.b0;
        out.b2 = out.b0;
        out.c1 = 2.0f * cs * n;
        out.c2 = -(1.0f - alpha) * n;
        break;
    }
    case FilterKind::HighpassResonant: {
        const float alpha = std::sin(w0) / (2.0f * Q);
        const float cs = std::cos(w0);
        out.b0 = (1.0f + cs) / (2.0f * (1.0f + alpha));
        out.b1 = -(1.0f + cs) / (1.0f + alpha);
        out.b2 = out.b0;
        out.c1 = 2.0f * cs / (1.0f + alpha);
        out.c2 = -(1.0f - alpha) / (1.0f + alpha);
        break;
    }
    case FilterKind::LowShelf1:
        // K carries 1 / sqrt(A) so that the shelf passes half its dB gain at f.
        designFirstOrderShelf(std::tan(w0 / 2.0f) / std::sqrt(A), A, false, out);
        break;
    case FilterKind::LowShelf2:
        designSlopeShelf(w0, std::pow(10.0f, G / 40.0f), S, false, out);
        break;
    case FilterKind::LowShelfTQRL:
        designTqrlLowShelf(w0, G, S, out);
        break;
    case FilterKind::HighShelf1:
        designFirstOrderShelf(1.0f / (std::tan(w0 / 2.0f) * std::sqrt(A)), A, true, out);
        break;
    case FilterKind::HighShelf2:
        designSlopeShelf(w0, std::pow(10.0f, G / 40.0f), S, true, out);
        break;
    case FilterKind::HighShelfTQRL:
        designTqrlHighShelf(w0, G, S, out);
        break;
    case FilterKind::Allpass1: {
        const float t = std::tan(PiSingle * f / fs);
        // The feed-forward coefficients are the denominator's in reverse order, so the magnitude
        // is 1 at every frequency and only the phase turns; Allpass2 is built the same way.
        const float p = (t - 1.0f) / (t + 1.0f);
        out.b0 = p;
        out.b1 = 1.0f;
        out.b2 = 0.0f;
        out.c1 = -p;
        out.c2 = 0.0f;
        break;
    }
    case FilterKind::Allpass2: {
        const float alpha = std::sin(w0) / (2.0f * Q);
        const float n = 1.0f / (1.0f + alpha);
        out.b0 = (1.0f - alpha) * n;
        out.b1 = -2.0f * std::cos(w0) * n;
        out.b2 = (1.0f + alpha) * n;
        out.c1 = -out.b1;
        out.c2 = -out.b0;
        break;
    }
    case FilterKind::PeakingHwl: {
        // Deep boosts and cuts narrow the bell so its width stays near the one asked for.
        float m = 1.0f;
        // The 6 dB limits keep the radicand positive: A * A is 3.98 at +6 dB and m is 1.41, while
        // 12 dB gives m = 3.72.
        if (G >= 6.0f)
            m = std::sqrt(A * A - 2.0f);
        else if (G <= -6.0f)
            m = std::sqrt(1.0f / (A * A) - 2.0f);
        designTqrlBell(w0, Q * m, A, G, out);
        break;
    }
    case FilterKind::Flat:
        out = BiquadCoefficients{1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        break;
    case FilterKind::PeakingNdPlus: {
        const float t = std::tan(w0 / 2.0f);
        float D = 1.0f;
        float N = 1.0f;
        // With G = 0 both u and v would be 0, so D and N stay equal and cancel to a flat response.
        if (G != 0.0f) {
            // g is the squared magnitude wanted at the band edges: A is half the gain in dB, A * A
            // / 2 is 3 dB below the peak and 2 * A * A is 3 dB above the bottom of a cut. G = 12
            // and Q = 1 give g = 7.92, D = 0.935 and N = 3.72.
            float g = A;
            if (G >= 6.0f)
                g = A * A / 2.0f;
            else if (G <= -6.0f)
                g = 2.0f * A * A;
            const float u = std::fabs(g - 1.0f);
            const float v = std::fabs(A * A - g);
            D = std::sqrt(u / v) / Q;
            N = D * A;
        }
        designNdBell(t, D, N, out);
        break;
    }
    case FilterKind::PeakingOrmun: {
        const float t = std::tan(w0 / 2.0f);
        const float i = 1.0f / Q;
        const float x = static_cast<float>(i * std::sqrt(static_cast<double>(0.25f * A * A * i * i + A)));
        // y is the lower band edge as an angle: its ratio r to w0 solves |r - 1/r| = sqrt(A) / Q,
        // so A = 1 and Q = 1 give r = 0.618, mirrored by an upper edge at 1.618.
        const float y = w0 * std::sqrt(1.0f + 0.5f * A * i * i - x);
        const float tb = std::tan(y / 2.0f);
        // 1 / z tends to 1 / Q for small w0. Passing both the centre and the edge through the
        // tangent puts a boost's half-gain point at y, also high up the axis where the warping is
        // strong.
        const float z = std::sqrt(A) * t * tb / (t * t - tb * tb);
        float D;
        float N;
        if (A >= 1.0f) {
            D = 1.0f / z;
            N = A / z;
        } else {
            N = 1.0f / z;
            D = 1.0f / (z * A);
        }
        designNdBell(t, D, N, out);
        break;
    }
    case FilterKind::LowShelfNdPlus:
        designNdShelf(w0, G, S, false, out);
        break;
    case FilterKind::HighShelfNdPlus:
        designNdShelf(w0, G, S, true, out);
        break;
    default:
        break;
    }
}

// Substitutes s = 2 fs (1 - z^-1) / (1 + z^-1) into (B2 s^2 + B1 s + B0) / (A2 s^2 + A1 s + A0).
// Without prewarping, an analog corner of 10 kHz lands at about 8.85 kHz when fs is 48 kHz.
void bilinearFromAnalog(float B2, float B1, float B0, float A2, float A1, float A0, float fs,
                        BiquadCoefficients& out)
{
    const float fs2 = fs * fs;
    const float n = 1.0f / (4.0f * A2 * fs2 + 2.0f * A1 * fs + A0);
    out.b0 = (4.0f * B2 * fs2 + 2.0f * B1 * fs + B0) * n;
    out.b1 = (2.0f * B0 - 8.0f * B2 * fs2) * n;
    out.b2 = (4.0f * B2 * fs2 - 2.0f * B1 * fs + B0) * n;
    out.c1 = -(2.0f * A0 - 8.0f * A2 * fs2) * n;
    out.c2 = -(4.0f * A2 * fs2 - 2.0f * A1 * fs + A0) * n;
}

namespace {

// Bell, low-shelf and high-shelf kinds of each bank family.
unsigned bankFamilyKind(std::int32_t family, std::int32_t bandType)
{
    struct FamilyKinds
    {
        unsigned bell;
        unsigned lowShelf;
        unsigned highShelf;
    };
    // The starting set serves the family numbers not listed below. Family 3 maps both shelf types
    // to the bell kind, and a band type that is neither shelf gets the family's bell as well.
    FamilyKinds kinds{FilterKind::PeakingOrmun, FilterKind::LowShelfTQRL, FilterKind::HighShelfTQRL};
    if (family == 1)
        kinds = {FilterKind::PeakingTQRL, FilterKind::LowShelfTQRL, FilterKind::HighShelfTQRL};
    else if (family == 2)
        kinds = {FilterKind::PeakingNdPlus, FilterKind::LowShelfNdPlus, FilterKind::HighShelfNdPlus};
    else if (family == 3)
        kinds = {FilterKind::PeakingHwl, FilterKind::PeakingHwl, FilterKind::PeakingHwl};
    if (bandType == FilterBand::LowShelf)
        return kinds.lowShelf;
    if (bandType == FilterBand::HighShelf)
        return kinds.highShelf;
    return kinds.bell;
}

} // namespace

void designBand(FilterBank& bank, int bandIndex)
{
    const FilterBand* band = bank.band(bandIndex);
    if (!band)
        return;
    const unsigned kind = bankFamilyKind(bank.filterFamily, band->type);
    const float shape = band->type == FilterBand::Bell ? band->Q : band->slope;
    // A band without a shape yet (Q or slope 0) would design non-finite coefficients.
    const float gain = shape == 0.0f ? 0.0f : band->gain;
    bank.samplePeriod = 1.0f / FilterSampleRate;
    designBiquad(band->frequency, gain, shape, FilterSampleRate, kind, bank.coefficients);
}

const char* filterKindName(unsigned kind)
{
    // Picked by the kind's number, so the order has to match FilterKind; a kind added at the end
    // without a name here would give a null pointer.
    static const char* const names[FilterKind::Count] = {
        "Peaking",       "Peaking TQRL",    "Bandpass",       "Notch",         "Lowpass 1",
        "Lowpass 2",     "Lowpass Resonant", "Highpass 1",    "Highpass 2",    "Highpass Resonant",
        "Low Shelf 1",   "Low Shelf 2",     "Low Shelf TQRL", "High Shelf 1",  "High Shelf 2",
        "High Shelf TQRL", "Allpass 1",     "Allpass 2",      "Peaking Hwl",   "Flat",
        "Peaking Nd+",   "Peaking Ormun",   "Low Shelf Nd+",  "High Shelf Nd+"};
    return kind < FilterKind::Count ? names[kind] : "NEEDS NAME";
}
