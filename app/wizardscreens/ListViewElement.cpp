/*
 * Moves the given strings into the row; rows are equal only when all four fields match, with text
 * compared case-sensitively.
 */
#include "wizardscreens/ListViewElement.h"

#include <utility>

ListViewElement::ListViewElement(QString text, QString image, QString value, int crossoverCode)
    : text(std::move(text))
    , image(std::move(image))
    , value(std::move(value))
    , crossoverCode(crossoverCode)
{
}

bool ListViewElement::operator==(const ListViewElement& other) const
{
    return text == other.text && image == other.image && value == other.value && crossoverCode == other.crossoverCode;
}
