/*
 * Converts between display texts and numbers, giving 0 for text that does not parse.
 */
#include "controls/DisplayText.h"

float DisplayText::toFloat(const QString& text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok ? value : 0.0f;
}

double DisplayText::toDouble(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

QString DisplayText::number(double value)
{
    return QString::number(value, 'g', 6);
}

bool DisplayText::chop(QString& text, const QString& suffix, Qt::CaseSensitivity cs)
{
    if (!text.endsWith(suffix, cs))
        return false;
    text.chop(suffix.size());
    return true;
}

QString DisplayText::withoutLevelUnit(QString text, bool percentForm)
{
    // A percent-form text without a final "%" falls through to the "dB" test: "45%" gives "45" and
    // "-3.0dB" gives "-3.0".
    if (!(percentForm && chop(text, QStringLiteral("%"))))
        chop(text, QStringLiteral("dB"), Qt::CaseInsensitive);
    return text;
}
