#pragma once

#include <QString>

// One row of a wizard list page, or a row template of its view description:
// the text shown, a picture (or a marker word the list provider replaces), the
// enumeration text the row stands for and a speaker-stack code (0: none) that
// the page draws beside the row.
class ListViewElement
{
public:
    ListViewElement() = default;
    ListViewElement(QString text, QString image, QString value, int crossoverCode = 0);

    bool operator==(const ListViewElement& other) const;
    bool operator!=(const ListViewElement& other) const { return !(*this == other); }

    QString text;
    QString image;
    QString value;
    int crossoverCode = 0;
};
