import QtQuick 2.15

// What a text entry lets through: everything but a double quote and a line
// break, which would end or cut the console line the text goes out in.
RegularExpressionValidator {
    regularExpression: /[^"\r\n]*/
}
