#pragma once

#include "wizardscreens/ListViewElement.h"

#include <QString>
#include <QVector>

// A view-description file of the wizard pages: XML whose WizardState
// elements, anywhere below a root of any name, describe the page of the wizard
// state named by their "id" through their child elements. A text that does
// not parse describes nothing. A WizardState with working="true" is a state
// the wizard leaves by itself once its work is done; a heading's "use" says
// how it stands beside the wizard's title (TitleString).
class WizardViewDescription
{
public:
    enum class HeadingUse
    {
        // The page's own heading (no "use"): shown; the title heads the page only where it is empty.
        Own,
        // use="fallback", a generic heading: the title heads the page whenever the wizard gives one.
        Fallback,
        // use="placeholder", a text not meant for the user (a state's name, a
        // stand-in for an error): never shown; the title heads the page.
        Placeholder
    };
    struct Child
    {
        QString name;
        // All text inside the element.
        QString text;
        HeadingUse headingUse = HeadingUse::Own;
        // Of an "lvElements" child: its "lvElement" children (Text, Image and
        // Value; a missing one reads empty), in order.
        QVector<ListViewElement> elements;
    };
    struct Entry
    {
        QString id;
        bool working = false;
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
