/*
 * Reads a view-description file and turns its XML into a list of entries in memory, one for each
 * WizardState element. The text is read by readFile and parsed by the constructor; after that the
 * entries are only looked up. Failures end in an empty text or an empty list, not in an exception.
 */
#include "wizardscreens/WizardViewDescription.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

ListViewElement listViewElement(const QDomElement& element)
{
    return ListViewElement(element.firstChildElement(QStringLiteral("Text")).text(),
                           element.firstChildElement(QStringLiteral("Image")).text(),
                           element.firstChildElement(QStringLiteral("Value")).text());
}

WizardViewDescription::HeadingUse headingUse(const QDomElement& element)
{
    const QString use = element.attribute(QStringLiteral("use"));
    if (use == QLatin1String("fallback"))
        return WizardViewDescription::HeadingUse::Fallback;
    if (use == QLatin1String("placeholder"))
        return WizardViewDescription::HeadingUse::Placeholder;
    // A missing or empty attribute is the normal case and passes without a warning.
    if (!use.isEmpty())
        qWarning().noquote() << "A wizard page heading has an unknown use, taken as its own:" << use;
    return WizardViewDescription::HeadingUse::Own;
}

WizardViewDescription::Child child(const QDomElement& element)
{
    WizardViewDescription::Child read;
    read.name = element.tagName();
    // Includes the text of nested elements, so an "lvElements" child also has its items' texts run
    // together here.
    read.text = element.text();
    read.headingUse = headingUse(element);
    if (read.name == QLatin1String("lvElements")) {
        for (QDomElement item = element.firstChildElement(QStringLiteral("lvElement")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("lvElement")))
            read.elements.append(listViewElement(item));
    }
    return read;
}

} // namespace

WizardViewDescription::WizardViewDescription(const QString& text)
{
    QDomDocument document;
    // Leaves the list empty, which is also the result for the empty text of a file that could not
    // be read.
    if (!document.setContent(text))
        return;
    // Searches all levels below the root, whereas the children of a state are taken from its
    // direct level only.
    const QDomNodeList states = document.elementsByTagName(QStringLiteral("WizardState"));
    for (int i = 0; i < states.size(); ++i) {
        const QDomElement state = states.item(i).toElement();
        Entry entry;
        entry.id = state.attribute(QStringLiteral("id"));
        // Only the exact text "true" counts; "1" or "True" reads as false.
        entry.working = state.attribute(QStringLiteral("working")) == QLatin1String("true");
        for (QDomElement element = state.firstChildElement(); !element.isNull(); element = element.nextSiblingElement())
            entry.children.append(child(element));
        m_entries.append(entry);
    }
}

QString WizardViewDescription::readFile(const QString& path, bool reportFile)
{
    QFile file(path);
    if (!file.exists()) {
        qDebug() << "XML file DOES NOT exist";
        return QString();
    }
    if (reportFile) {
        qDebug() << "XML file already exists";
        // The link target is empty when the path is not a symbolic link.
        qDebug() << "File path is: " << QFileInfo(file).symLinkTarget() << file.size();
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "File open failed";
        qDebug() << "File open error: " << file.errorString();
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

const WizardViewDescription::Entry* WizardViewDescription::first(const QString& id) const
{
    // The pointer refers into the list, so it is valid only while this description exists and is
    // not assigned to.
    for (const Entry& entry : m_entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}
