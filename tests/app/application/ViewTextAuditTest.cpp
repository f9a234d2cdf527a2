// Every text item the views declare draws its text as plain text, also where no window
// test makes it (a delegate of a list that stays empty there): a processor's, a file's
// or the network's text is never read as markup.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The QML text with its strings and comments blanked, so that only declarations count.
QString withoutStringsAndComments(const QString& source)
{
    QString code = source;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == '"' || c == '\'') {
            for (++i; i < code.size() && code[i] != c; ++i) {
                if (code[i] == '\\')
                    code[i++] = ' ';
                if (i < code.size())
                    code[i] = ' ';
            }
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            for (; i < code.size() && code[i] != '\n'; ++i)
                code[i] = ' ';
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            for (; i + 1 < code.size() && !(code[i] == '*' && code[i + 1] == '/'); ++i)
                code[i] = code[i] == '\n' ? '\n' : ' ';
        }
    }
    return code;
}

// The declarations of a text item in the file's source that lack textFormat:
// Text.PlainText, as file:line.
QStringList textsNotDeclaredPlain(const QString& file, const QString& source)
{
    const QString code = withoutStringsAndComments(source);
    static const QRegularExpression textItem(QStringLiteral("(?<![\\w.])(Text|TextEdit|Label)\\s*\\{"));
    static const QRegularExpression plain(QStringLiteral("\\btextFormat\\s*:\\s*(Text|TextEdit)\\.PlainText\\b"));
    QStringList missing;
    for (auto match = textItem.globalMatch(code); match.hasNext();) {
        const QRegularExpressionMatch item = match.next();
        // Its own declarations: what lies directly in its braces, not in its children's.
        QString own;
        int depth = 1;
        for (int i = item.capturedEnd(); i < code.size() && depth > 0; ++i) {
            if (code[i] == '{')
                ++depth;
            else if (code[i] == '}')
                --depth;
            else if (depth == 1)
                own += code[i];
        }
        if (!plain.match(own).hasMatch())
            missing << QStringLiteral("%1:%2").arg(file).arg(code.left(item.capturedStart()).count('\n') + 1);
    }
    return missing;
}

TEST(ViewTextAuditTest, EveryTextItemOfTheViewsIsDeclaredPlain)
{
    QStringList missing;
    int files = 0;
    for (QDirIterator views(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                            QDirIterator::Subdirectories);
         views.hasNext();) {
        QFile qml(views.next());
        ASSERT_TRUE(qml.open(QIODevice::ReadOnly)) << qml.fileName().toStdString();
        missing << textsNotDeclaredPlain(qml.fileName(), QString::fromUtf8(qml.readAll()));
        ++files;
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral("\n")).toStdString();
}

TEST(ViewTextAuditTest, TheAuditFindsATextWithoutItAndLooksPastStringsCommentsAndChildren)
{
    const QString file = QStringLiteral("Audited.qml");
    const QString source = QStringLiteral("Item {\n"
                                          "    Text {\n"
                                          "        text: \"Text { textFormat: Text.PlainText }\"\n"
                                          "        // textFormat: Text.PlainText\n"
                                          "        Text { textFormat: Text.PlainText }\n"
                                          "    }\n"
                                          "    delegate: Text {\n"
                                          "        textFormat: Text.PlainText\n"
                                          "        elide: Text.ElideRight\n"
                                          "    }\n"
                                          "    Label { textFormat: Text.RichText }\n"
                                          "}\n");
    EXPECT_EQ(textsNotDeclaredPlain(file, source), QStringList({file + ":2", file + ":11"}));
}

} // namespace
