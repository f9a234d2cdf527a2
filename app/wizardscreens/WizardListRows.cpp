/*
 * Turns the enumeration texts of a state variable into list rows by looking each text up among the
 * row templates. fromEnums keeps a text that has no template, while the three subwoofer builders
 * share listedTemplates, which drops it, and pass in a function that replaces a marker word in the
 * image field. In two of them the marker becomes a number in crossoverCode, in the third a picture
 * path. Nothing is kept between calls, and the templates themselves are copied, not changed.
 */
#include "wizardscreens/WizardListRows.h"

#include <functional>

namespace {

// Returns the first template with exactly this value, or null. The pointer leads into the caller's
// vector, so it holds only while that vector lives unchanged.
const ListViewElement* templateOf(const QVector<ListViewElement>& templates, const QString& value)
{
    for (const ListViewElement& candidate : templates) {
        if (candidate.value == value)
            return &candidate;
    }
    return nullptr;
}

// The templates of the listed values, in the list's order, each changed by the function.
QVector<ListViewElement> listedTemplates(const QVector<ListViewElement>& templates, const QStringList& enums,
                                         const std::function<void(ListViewElement&)>& change)
{
    QVector<ListViewElement> rows;
    // The enumeration decides order and number: a text listed twice gives two rows, and a template
    // whose value is not listed gives none.
    for (const QString& value : enums) {
        const ListViewElement* found = templateOf(templates, value);
        if (!found)
            continue;
        ListViewElement row = *found;
        // Cleared before the change runs, so a row without a known marker goes out with code 0
        // whatever its template held.
        row.crossoverCode = 0;
        change(row);
        rows.append(row);
    }
    return rows;
}

// The part of the code that the speaker mode adds to the output format's base; an unrecognised
// mode adds nothing.
int speakerModeAddition(const QString& speakerMode)
{
    if (speakerMode == QLatin1String("2Way"))
        return 100;
    if (speakerMode == QLatin1String("3Way"))
        return 200;
    return 0;
}

} // namespace

QVector<ListViewElement> WizardListRows::fromEnums(const QVector<ListViewElement>& templates, const QStringList& enums)
{
    QVector<ListViewElement> rows;
    for (const QString& value : enums) {
        const ListViewElement* found = templateOf(templates, value);
        // A text without a template still gets a row: "abc" is shown as "ABC", has no image and
        // keeps "abc" as its value, so that lookups by value still find it.
        ListViewElement row = found ? *found : ListViewElement(value.toUpper(), QString(), value);
        row.crossoverCode = 0;
        rows.append(row);
    }
    return rows;
}

// Formats with equally many main stacks share a base, so "Stereo" and "MonoX2" both give 22100.
// Matching is exact and case-sensitive.
int WizardListRows::outputFormatBase(const QString& outputFormat)
{
    if (outputFormat == QLatin1String("Mono"))
        return 11100;
    if (outputFormat == QLatin1String("Stereo") || outputFormat == QLatin1String("MonoX2"))
        return 22100;
    if (outputFormat == QLatin1String("LCR") || outputFormat == QLatin1String("MonoX3"))
        return 33100;
    return 0;
}

QVector<ListViewElement> WizardListRows::subPrompt(const QVector<ListViewElement>& templates, const QStringList& enums,
                                                   const QString& outputFormat, const QString& speakerMode)
{
    // For "Stereo" and "2Way" this is 22100 + 100 = 22200, which is the "NoSubs" code; "YesSubs"
    // adds 11 and gives 22211.
    const int code = outputFormatBase(outputFormat) + speakerModeAddition(speakerMode);
    return listedTemplates(templates, enums, [code](ListViewElement& row) {
        // The image field carries a marker here, not a picture, so it is emptied once the code has
        // been taken from it. A row with another image keeps that image and code 0.
        if (row.image == QLatin1String("NoSubs")) {
            row.image.clear();
            row.crossoverCode = code;
        } else if (row.image == QLatin1String("YesSubs")) {
            row.image.clear();
            row.crossoverCode = code + 11;
        }
    });
}

QVector<ListViewElement> WizardListRows::subOutputFormat(const QVector<ListViewElement>& templates,
                                                         const QStringList& enums, const QString& outputFormat)
{
    // Being static, the table can be used in the lambda without a capture, and it is built only
    // once.
    static const QVector<QPair<QString, int>> subCodes = {{QStringLiteral("MonoSub"), 11},
                                                          {QStringLiteral("Monox2Sub"), 12},
                                                          {QStringLiteral("Monox3Sub"), 13},
                                                          {QStringLiteral("StereoSub"), 22},
                                                          {QStringLiteral("LcrSub"), 33}};
    const int base = outputFormatBase(outputFormat);
    return listedTemplates(templates, enums, [base](ListViewElement& row) {
        for (const auto& marker : subCodes) {
            if (row.image == marker.first) {
                row.image.clear();
                // For "LCR" with the marker "LcrSub" this gives 33100 + 33 = 33133; for "Mono"
                // with "MonoSub" it gives 11100 + 11 = 11111.
                row.crossoverCode = base + marker.second;
                return;
            }
        }
    });
}

QVector<ListViewElement> WizardListRows::subsAuxFed(const QVector<ListViewElement>& templates, const QStringList& enums,
                                                    const QString& outputFormat)
{
    // Both paths stay empty for a format that is neither mono nor stereo, and the function below
    // then leaves each row's image as the template has it.
    QString notAuxFed;
    QString auxFed;
    if (outputFormat == QLatin1String("Mono") || outputFormat == QLatin1String("MonoX2")
        || outputFormat == QLatin1String("MonoX3")) {
        notAuxFed = QStringLiteral("qrc:/images/Wizards/MonoPAInFormat.png");
        auxFed = QStringLiteral("qrc:/images/Wizards/MonoInputWithAuxSub.png");
    } else if (outputFormat == QLatin1String("Stereo")) {
        notAuxFed = QStringLiteral("qrc:/images/Wizards/LRPAInFormat.png");
        auxFed = QStringLiteral("qrc:/images/Wizards/StereoInputWithAuxSub.png");
    }
    // Capturing by reference is enough because listedTemplates calls the function only while it
    // runs and does not keep it.
    return listedTemplates(templates, enums, [&notAuxFed, &auxFed](ListViewElement& row) {
        if (notAuxFed.isEmpty())
            return;
        if (row.image == QLatin1String("SubNotAuxFed"))
            row.image = notAuxFed;
        else if (row.image == QLatin1String("SubAuxFed"))
            row.image = auxFed;
    });
}
