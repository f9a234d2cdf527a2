#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The loudspeakers or amplifiers a wizard choice offers, grouped by brand.
// Each choice text is a one-element XML text whose Brand, Series and Model
// attributes name one cabinet or amplifier; the entry whose three are
// "Custom" stands for one that is not in the list and is shown as "Not
// listed??". Brands keep the order of their first appearance, a brand's
// series-model texts ("Series Model") the order of the list.
class WizardBrandTable
{
public:
    static const QString NotListed;
    static const QString CustomKey;

    struct Selection
    {
        int brandIndex = -1;
        int seriesModelIndex = -1;
    };

    // Replaces the table with the choice texts.
    void build(const QStringList& choiceTexts);

    // One per brand: item 0 the brand, then its series-model texts.
    const QVector<QStringList>& brands() const { return m_brands; }
    // The brand rows: the brands, "Not listed??" for "Custom".
    QStringList brandRows() const;
    // The series-model rows of the brand, each of its entries followed by "Not listed??".
    QStringList modelRows(const QString& brand) const;
    // The brand and series-model rows that show the choice text, -1 where not
    // in the table; a "Custom" choice is (-1, -1).
    Selection selectionOf(const QString& choiceText) const;
    // Whether the rows name a choice: brand -1 (the custom entry), or a brand
    // row with a series-model row from -1 up to its "Not listed??" row.
    bool isChoice(int brandIndex, int seriesModelIndex) const;
    // The choice text those rows stand for (the custom entry's for brand -1
    // and for a brand's "Not listed??" row); empty when the table has none.
    QString choiceText(int brandIndex, int seriesModelIndex) const;

private:
    QVector<QStringList> m_brands;
    // Entry key ("Brand Series Model") to its choice text.
    QHash<QString, QString> m_choices;
};
