#pragma once

#include "wizardscreens/ListViewElement.h"

#include <QString>
#include <QVector>

// A view-description file of the wizard pages: XML whose WizardState
// elements, anywhere below a root of any name, describe the page of the wizard
// state named by their "id" through their child elements. A text that does
// not parse describes nothing.
class WizardViewDescription
{
public:
    struct Child
    {
        QString name;
        // All text inside the element.
        QString text;
        // Of an "lvElements" child: its "lvElement" children (Text, Image and
        // Value; a missing one reads empty), in order.
        QVector<ListViewElement> elements;
    };
    struct Entry
    {
        QString id;
        // The child elements in document order.
        QVector<Child> children;
    };

    WizardViewDescription() = default;
    explicit WizardViewDescription(const QString& text);

    // The whole file as UTF-8 text; empty, with the reason logged, when it is
    // missing or cannot be read. With reportFile, an existing file's target and
    // size are logged first.
    static QString readFile(const QString& path, bool reportFile);

    // In document order.
    const QVector<Entry>& entries() const { return m_entries; }
    // The first entry of the state; null when there is none.
    const Entry* first(const QString& id) const;

private:
    QVector<Entry> m_entries;
};
