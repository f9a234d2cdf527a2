/*
 * Compares dotted versions number by number, the first unequal pair deciding and extra parts
 * counting only above zero, and separately checks the form of a version text.
 */
#include "updates/DottedVersion.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVector>

namespace {

QVector<qlonglong> versionParts(const QString& text)
{
    QVector<qlonglong> numbers;
    for (const QString& part : text.split(QLatin1Char('.'), Qt::KeepEmptyParts)) {
        bool ok = false;
        const qlonglong number = part.toLongLong(&ok, 10);
        // A number too large for qlonglong also becomes 0. Empty parts keep their place, so "2..5"
        // reads as 2, 0, 5.
        numbers.append(ok ? number : 0);
    }
    return numbers;
}

bool anyAboveZero(const QVector<qlonglong>& numbers, int from)
{
    for (int i = from; i < numbers.size(); ++i) {
        if (numbers.at(i) > 0)
            return true;
    }
    return false;
}

} // namespace

bool DottedVersion::isGreater(const QString& first, const QString& second)
{
    const QVector<qlonglong> a = versionParts(first);
    const QVector<qlonglong> b = versionParts(second);
    const int common = std::min(a.size(), b.size());
    for (int i = 0; i < common; ++i) {
        // Compared as numbers: "2.0.10" beats "2.0.5" because 10 is above 5 at index 2.
        if (a.at(i) != b.at(i))
            return a.at(i) > b.at(i);
    }
    if (anyAboveZero(a, common))
        return true;
    return false;
}

bool DottedVersion::isValid(const QString& text)
{
    // Anchored as a whole: "$" alone would let a final line feed through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]+)*")));
    return pattern.match(text).hasMatch();
}
