#pragma once

#include "graphs/BiquadCoefficients.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <complex>
#include <vector>

// |H| in dB of the section on the unit circle, in complex double arithmetic: the
// reference the fast evaluator is held to.
inline double referenceMagnitudeDb(const BiquadCoefficients& c, double frequency, double samplePeriod)
{
    const double w = 2.0 * 3.141592653589793 * frequency * samplePeriod;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = double(c.b0) + double(c.b1) * z1 + double(c.b2) * z2;
    const std::complex<double> den = 1.0 - double(c.c1) * z1 - double(c.c2) * z2;
    return 20.0 * std::log10(std::abs(num) / std::abs(den));
}

// count frequencies spaced logarithmically from low to high, both included.
inline std::vector<float> logSweep(float low, float high, int count)
{
    std::vector<float> frequencies;
    for (int i = 0; i < count; ++i)
        frequencies.push_back(static_cast<float>(low * std::pow(double(high) / low, double(i) / (count - 1))));
    return frequencies;
}

// Collects the warnings logged while it lives.
class WarningCapture
{
public:
    WarningCapture()
    {
        messages().clear();
        m_previous = qInstallMessageHandler(&WarningCapture::record);
    }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            messages().append(text);
    }

    QtMessageHandler m_previous;
};
