#pragma once

#include <QString>

// How the controls read the processor's display texts ("1.25kHz", "-3.0dB",
// "4.0:1") and write numbers into "set" lines.
class DisplayText
{
public:
    // The text as a number; 0 when it is none. Blanks around it are allowed.
    static float toFloat(const QString& text);
    static double toDouble(const QString& text);
    // Six significant digits, shortest form: 12.5, 100, 1e-05.
    static QString number(double value);
    // A level reading without its unit: the final "%" of a percent-form text,
    // else a final "dB" (any letter case).
    static QString withoutLevelUnit(QString text, bool percentForm);
    // Whether the text ends with the suffix; if so, the suffix is dropped.
    static bool chop(QString& text, const QString& suffix, Qt::CaseSensitivity cs = Qt::CaseSensitive);
};
