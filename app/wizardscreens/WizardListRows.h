#pragma once

#include "wizardscreens/ListViewElement.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The rows of a wizard list page, made from the enumeration texts of the
// state variable it chooses and the row templates of its view description.
class WizardListRows
{
public:
    // One row per enumeration text, in the list's order: a copy of the first
    // template with that value (code 0), or else the text in upper case.
    static QVector<ListViewElement> fromEnums(const QVector<ListViewElement>& templates, const QStringList& enums);

    // The subwoofer prompt: each template row whose value the list holds
    // (others are left out), its "NoSubs" or "YesSubs" marker turned into the
    // speaker-stack code of the PA output format and main speaker mode.
    static QVector<ListViewElement> subPrompt(const QVector<ListViewElement>& templates, const QStringList& enums,
                                              const QString& outputFormat, const QString& speakerMode);
    // The subwoofer output format: markers "MonoSub" to "LcrSub" become codes.
    static QVector<ListViewElement> subOutputFormat(const QVector<ListViewElement>& templates, const QStringList& enums,
                                                    const QString& outputFormat);
    // Whether the subs are aux fed: markers "SubNotAuxFed" and "SubAuxFed"
    // become the input pictures of a mono or stereo PA output format.
    static QVector<ListViewElement> subsAuxFed(const QVector<ListViewElement>& templates, const QStringList& enums,
                                               const QString& outputFormat);

    // The first digits of a speaker-stack code: 11100 for one main stack up
    // to 33100 for three; 0 for an unknown format.
    static int outputFormatBase(const QString& outputFormat);
};
