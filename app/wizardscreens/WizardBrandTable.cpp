/*
 * Groups choice texts by brand and translates between a choice text and a pair of row numbers.
 * build parses the texts and fills two structures that must stay in step: m_brands gives the row
 * order, and m_choices leads from the joined names back to the text. The row methods read the
 * first, selectionOf turns a text into rows, and choiceText turns rows into a text after isChoice
 * has accepted them.
 */
#include "wizardscreens/WizardBrandTable.h"

#include <QDomDocument>

#include <algorithm>

const QString WizardBrandTable::NotListed = QStringLiteral("Not listed??");
const QString WizardBrandTable::CustomKey = QStringLiteral("Custom Custom Custom");

namespace {

const QString CustomBrand = QStringLiteral("Custom");

struct Names
{
    QString brand;
    QString seriesModel;
};

// A text that is not XML names nothing.
Names namesOf(const QString& choiceText)
{
    QDomDocument document;
    document.setContent(choiceText);
    const QDomElement element = document.documentElement();
    // A missing attribute reads as empty, but the joining space stays, so a text without Series
    // and Model gives a single space here.
    return {element.attribute(QStringLiteral("Brand")), element.attribute(QStringLiteral("Series")) + QLatin1Char(' ')
                                                            + element.attribute(QStringLiteral("Model"))};
}

} // namespace

void WizardBrandTable::build(const QStringList& choiceTexts)
{
    m_brands.clear();
    m_choices.clear();
    for (const QString& text : choiceTexts) {
        const Names names = namesOf(text);
        auto brand = std::find_if(m_brands.begin(), m_brands.end(),
                                  [&names](const QStringList& entry) { return entry.first() == names.brand; });
        // A brand met again extends its existing entry: texts of brands A, B, A give two entries,
        // A with two series-model items and B with one.
        if (brand == m_brands.end())
            m_brands.append(QStringList{names.brand, names.seriesModel});
        else
            brand->append(names.seriesModel);
        // A repeated key replaces the earlier text, so two rows with equal names both lead to the
        // last one.
        m_choices.insert(names.brand + QLatin1Char(' ') + names.seriesModel, text);
    }
}

QStringList WizardBrandTable::brandRows() const
{
    QStringList rows;
    for (const QStringList& entry : m_brands)
        rows.append(entry.first() == CustomBrand ? NotListed : entry.first());
    return rows;
}

QStringList WizardBrandTable::modelRows(const QString& brand) const
{
    QStringList rows;
    for (const QStringList& entry : m_brands) {
        if (entry.first() == brand)
            rows << entry.mid(1) << NotListed;
    }
    return rows;
}

WizardBrandTable::Selection WizardBrandTable::selectionOf(const QString& choiceText) const
{
    Selection selection;
    const Names names = namesOf(choiceText);
    // The untouched (-1, -1) is also what choiceText maps back to the custom entry.
    if (names.brand == CustomBrand)
        return selection;
    for (int i = 0; i < m_brands.size(); ++i) {
        if (m_brands[i].first() != names.brand)
            continue;
        // Set before the series-model search, so a known brand with an unknown model still selects
        // its brand row.
        selection.brandIndex = i;
        // Item 0 is the brand, so a match never precedes position 1.
        const int position = m_brands[i].indexOf(names.seriesModel, 1);
        selection.seriesModelIndex = position < 0 ? -1 : position - 1;
        break;
    }
    return selection;
}

bool WizardBrandTable::isChoice(int brandIndex, int seriesModelIndex) const
{
    if (brandIndex == -1)
        return true;
    if (brandIndex < 0 || brandIndex >= m_brands.size())
        return false;
    return seriesModelIndex >= -1 && seriesModelIndex + 1 <= m_brands[brandIndex].size();
}

QString WizardBrandTable::choiceText(int brandIndex, int seriesModelIndex) const
{
    if (!isChoice(brandIndex, seriesModelIndex))
        return QString();
    // Brand -1 is tested first because it must not be used as an index into m_brands.
    if (brandIndex == -1 || seriesModelIndex + 1 == m_brands[brandIndex].size())
        return m_choices.value(CustomKey);
    const QStringList& entry = m_brands[brandIndex];
    return m_choices.value(entry.first() + QLatin1Char(' ') + entry[seriesModelIndex + 1]);
}
