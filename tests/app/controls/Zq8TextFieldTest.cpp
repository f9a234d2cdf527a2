// Labels, text fields, combo boxes and exclusive groups: what each shows of
// the processor's texts, what it writes, and what it sends when it goes; then
// against the model host.

#include "ControlTestSupport.h"

#include "controls/CustomComboBox.h"
#include "controls/Zq8EnumSV.h"
#include "controls/Zq8ExclusiveGroup.h"
#include "controls/Zq8Label.h"
#include "controls/Zq8TextField.h"

#include <utility>
#include <vector>

namespace {

using KstTest::waitUntil;

template <typename Control>
std::unique_ptr<Control> bound(const QString& poName, const QString& svName)
{
    // Unlike the helper of the same name for sliders, this one sets no value type, so the controls
    // use the text form of the path.
    auto control = std::make_unique<Control>();
    control->setPoName(poName);
    control->setSvName(svName);
    return control;
}

// An empty unit makes a plain field, which takes any text that keeps to its line unless it is also
// set numeric.
std::unique_ptr<Zq8TextField> field(const QString& poName, const QString& svName, const QString& unit)
{
    auto made = bound<Zq8TextField>(poName, svName);
    made->setUnit(unit);
    return made;
}

// Without a value the line ends after the path, which suits commands such as unsub. An empty text
// can therefore not be built as a set with this helper.
QByteArray delayLine(const QByteArray& command, const QByteArray& value = QByteArray())
{
    QByteArray line = command + " \"\\\\Preset\\DelayOut1\\SV\\Amount\\\"";
    if (!value.isEmpty())
        line += " \"" + value + "\"";
    return line + "\n";
}

class TextControlUnitTest : public KstTest::ControlUnitTest
{};

TEST_F(TextControlUnitTest, ATextFieldShowsThePartInItsUnitAndWritesTypedTextWithIt)
{
    auto feet = field("DelayOut1", "Amount", "ft");
    // The processor sends the delay in three units at once, parted by slashes, and the field picks
    // the part that ends in its own.
    deliver("DelayOut1", "Amount", "1.00ms/1.13ft/0.34m");
    EXPECT_EQ(feet->labelValue(), QStringLiteral("1.13ft"));
    EXPECT_TRUE(lines().isEmpty());

    // The unit is added where it is missing and not doubled where it was typed.
    feet->setLabelValue("2");
    feet->setLabelValue("2.5ft");
    EXPECT_EQ(lines(), QByteArrayList({delayLine("set", "2ft"), delayLine("set", "2.5ft")}));

    // The processor's answer to the write shows; nothing goes back.
    sent.clear();
    deliver("DelayOut1", "Amount", "2.22ms/2.5ft/0.76m", "setr");
    EXPECT_EQ(feet->labelValue(), QStringLiteral("2.5ft"));
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(TextControlUnitTest, ATextFieldKeepsItsTextWhenNoPartIsInItsUnit)
{
    auto millis = field("DelayOut1", "Amount", "ms");
    deliver("DelayOut1", "Amount", "1.00ms/1.13ft/0.34m");
    // This text has no part in ms, so the field keeps the last one that had, rather than going
    // blank or showing feet.
    deliver("DelayOut1", "Amount", "1.13ft/0.34m");
    EXPECT_EQ(millis->labelValue(), QStringLiteral("1.00ms"));
    auto plain = field("DelayOut1", "Amount", "");
    // A field without a unit takes the first part of such a text.
    deliver("DelayOut1", "Amount", "3.00ms/3.38ft/1.03m");
    EXPECT_EQ(plain->labelValue(), QStringLiteral("3.00ms"));
}

TEST_F(TextControlUnitTest, ATextFieldRefusesTextThatWouldBreakTheLine)
{
    auto feet = field("DelayOut1", "Amount", "ft");
    QSignalSpy refused(feet.get(), &Zq8TextField::entryRefused);
    // A quote would end the quoted value, and a carriage return or a line feed would end the
    // command, letting the rest pass as another one. The null character is added as a QChar
    // because a plain string literal would stop at it.
    const QString entries[] = {"2\"", "2\r", "2\nset x", QString("2") + QChar(0) + "3"};
    for (const QString& entry : entries)
        feet->setLabelValue(entry);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(refused.size(), 4);
}

// A field with a unit, or a numeric one, takes a plain number, optionally
// followed by its own unit: any other text would reach the processor as
// another value (its laws read the leading number and take an unknown word
// for seconds), so it is refused and nothing is written. Other fields take
// any text that keeps to its line.
TEST_F(TextControlUnitTest, AFieldWithAUnitTakesAPlainNumberInItsOwnUnitOnly)
{
    struct Typed
    {
        const char* unit;
        bool numeric;
        QString typed;
        const char* written;  // null: refused
    };
    // Accepted numbers are written as typed, without being put in another form: 7. stays 7. and
    // 1e3 stays 1e3. Blanks around the number and its unit are dropped. A decimal comma, an
    // exponent without digits, another unit and a digit outside ASCII are refused.
    const Typed entries[] = {
        {"ms", false, "2", "2ms"},
        {"ms", false, "-2.5", "-2.5ms"},
        {"ms", false, "+.5", "+.5ms"},
        {"ft", false, "7.", "7.ft"},
        {"ms", false, "1e3", "1e3ms"},
        {"m", false, "2.5E-1", "2.5E-1m"},
        {"ms", false, "5ms", "5ms"},
        {"ms", false, " 5 ms ", "5ms"},
        {"ms", false, "2,5", nullptr},
        {"ft", false, "10,5", nullptr},
        {"m", false, "3,5", nullptr},
        {"ms", false, "2x", nullptr},
        {"ms", false, "5ft", nullptr},
        {"m", false, "5ms", nullptr},
        {"ms", false, "1.2.3", nullptr},
        {"ms", false, "1e", nullptr},
        {"ms", false, "e3", nullptr},
        {"ms", false, "", nullptr},
        {"ms", false, "ms", nullptr},
        {"ms", false, QString::fromUtf8("\u0663"), nullptr},
        {"", true, "12", "12"},
        {"", true, "", nullptr},
        {"", true, "1 2", nullptr},
        {"", false, "Kick In", "Kick In"},
        {"", false, "2,5", "2,5"},
    };
    for (const Typed& entry : entries) {
        SCOPED_TRACE(QStringLiteral("%1 in \"%2\"%3")
                         .arg(entry.typed, entry.unit, entry.numeric ? " (numeric)" : "")
                         .toStdString());
        // The field of the round before wrote its unsub lines when it was destroyed, so the log is
        // emptied before this round's lines are compared.
        sent.clear();
        auto typed = field("DelayOut1", "Amount", entry.unit);
        typed->setNumeric(entry.numeric);
        QSignalSpy refused(typed.get(), &Zq8TextField::entryRefused);
        // Gives the field a text from the processor first, so that a refused entry has something
        // to fall back on.
        deliver("DelayOut1", "Amount", QString(entry.unit).isEmpty() ? "9" : "1.00ms/1.13ft/0.34m");
        const QString shown = typed->labelValue();
        typed->setLabelValue(entry.typed);
        if (entry.written) {
            EXPECT_EQ(lines(), QByteArrayList({delayLine("set", entry.written)}));
            EXPECT_TRUE(refused.isEmpty());
        } else {
            EXPECT_TRUE(lines().isEmpty()) << lines().join().toStdString();
            EXPECT_EQ(refused.size(), 1);
            EXPECT_TRUE(typed->refused());
            // A refusal puts back what the field showed before, so the typed text does not linger.
            EXPECT_EQ(typed->labelValue(), shown);
        }
    }
}

// The outline stays only while the last entry stands refused: the
// processor's repeated text keeps it, another value of the processor's or
// the next entry going out ends it.
TEST_F(TextControlUnitTest, ARefusedEntryIsMarkedUntilTheNextEntryOrAnotherValue)
{
    auto millis = field("DelayOut1", "Amount", "ms");
    QSignalSpy marked(millis.get(), &Zq8TextField::refusedChanged);
    deliver("DelayOut1", "Amount", "1.00ms/1.13ft/0.34m");
    millis->setLabelValue("2,5");
    EXPECT_TRUE(millis->refused());
    // The processor repeating its text says nothing new about the entry, so the mark stays.
    deliver("DelayOut1", "Amount", "1.00ms/1.13ft/0.34m");
    EXPECT_TRUE(millis->refused());
    deliver("DelayOut1", "Amount", "3.00ms/3.38ft/1.03m");
    EXPECT_FALSE(millis->refused());

    millis->setLabelValue("2x");
    EXPECT_TRUE(millis->refused());
    // The mark goes as soon as an acceptable entry is sent, before an answer has come.
    millis->setLabelValue("4");
    EXPECT_FALSE(millis->refused());
    // Set and cleared twice over, which makes four changes. The repeated text in between must not
    // add a fifth.
    EXPECT_EQ(marked.size(), 4);
}

TEST_F(TextControlUnitTest, AWriteThatGoesOutToNoConsolePutsBackTheProcessorsText)
{
    auto millis = field("DelayOut1", "Amount", "ms");
    deliver("DelayOut1", "Amount", "1.00ms/1.13ft/0.34m");
    millis->setLabelValue("7");
    EXPECT_EQ(lines(), QByteArrayList({delayLine("set", "7ms")}));
    // The line is logged, but with no console to answer it the field must not wait, and it returns
    // to the processor's text at once.
    EXPECT_FALSE(millis->writePending());
    EXPECT_EQ(millis->labelValue(), QStringLiteral("1.00ms"));
    // No answer comes, and a refusal on the binding is nobody's.
    QSignalSpy refused(millis.get(), &Zq8TextField::entryRefused);
    deliver("DelayOut1", "Amount", "", "error");
    EXPECT_EQ(refused.size(), 0);
}

class TextControlScriptedTest : public KstTest::ControlScriptedTest
{
protected:
    // The field of the delay in milliseconds, showing the console's text.
    std::unique_ptr<Zq8TextField> millisField()
    {
        // Each call makes a new field whose text is still empty, so the wait below ends only when
        // this console notice has been shown.
        auto millis = field("DelayOut1", "Amount", "ms");
        say({DelayNotice + " \"1.00ms/1.13ft/0.34m\""});
        EXPECT_TRUE(waitUntil([&] { return millis->labelValue() == "1.00ms"; }));
        return millis;
    }

    // These members are built in the order they stand in: the notice and the refusal further down
    // are put together from this path, so it has to stay ahead of them.
    static inline const QByteArray DelayPath = "\"\\\\Preset\\DelayOut1\\SV\\Amount\\\"";
    static inline const QByteArray DelayNotice = "set " + DelayPath;
    // The ft and m parts need not agree with the milliseconds, because the field under test reads
    // just the ms part.
    static QByteArray accepted(const QByteArray& millis)
    {
        return "setr " + DelayPath + " \"" + millis + "ms/1ft/1m\"";
    }
    static inline const QByteArray Refused = "error " + DelayPath;
};

// The console answers each write in the order they went, one answer each:
// an answer is the concern of the write it answers, whoever else writes the
// same state variable meanwhile, and a refusal of a text the user has since
// replaced marks nothing.
TEST_F(TextControlScriptedTest, EachAnswerGoesToTheWriteItAnswers)
{
    struct Write
    {
        bool byField;  // else by another part of the client
        const char* text;
    };
    struct Case
    {
        const char* name;
        std::vector<Write> writes;
        QByteArrayList answers;  // in one packet
        int refusals;
        const char* shown;
    };
    // In the first case the refusal belongs to -8, which the user has already replaced with 5, so
    // it marks nothing. In the third the accepted 7 answers the other part's write: the field
    // shows it, goes on waiting, and takes the refusal that follows as its own. The text -8 is a
    // plain number, so the field lets it through and the console is the one to refuse it.
    const Case cases[] = {
        {"TheFirstOfTwoRefused", {{true, "-8"}, {true, "5"}}, {Refused, accepted("5")}, 0, "5ms"},
        {"TheSecondOfTwoRefused", {{true, "5"}, {true, "-8"}}, {accepted("5"), Refused}, 1, "5ms"},
        {"AnotherWriteAnsweredFirst", {{false, "7ms"}, {true, "-8"}}, {accepted("7"), Refused}, 1, "7ms"},
        {"ThreeAcceptedAtOnce", {{true, "2"}, {true, "3"}, {true, "4"}}, {accepted("2"), accepted("3"), accepted("4")},
         0, "4ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto millis = millisField();
        QSignalSpy refused(millis.get(), &Zq8TextField::entryRefused);
        for (const Write& write : c.writes) {
            if (write.byField)
                millis->setLabelValue(write.text);
            else
                link()->sendRequest(DataFromDevice("DelayOut1", "Amount", QString(), write.text, "set"));
        }
        EXPECT_TRUE(millis->writePending());
        // The answers may go out only after the writes have reached the console, since they are
        // matched to writes by their order.
        ASSERT_TRUE(awaitLines("set ", static_cast<int>(c.writes.size())));
        say(c.answers);
        // Waits for the pending state to end and not for a text, because the text may already be
        // right before the last answer is in.
        EXPECT_TRUE(waitUntil([&] { return !millis->writePending(); }));
        EXPECT_EQ(refused.size(), c.refusals);
        // The mark has to agree with the signal: a refusal that was passed over must not leave the
        // field marked either.
        EXPECT_EQ(millis->refused(), c.refusals > 0);
        EXPECT_EQ(millis->labelValue(), QLatin1String(c.shown));
    }
}

// The view shows the processor's text in a focused entry only while the
// field's write awaits its answer, so the answer must come while it still does.
TEST_F(TextControlScriptedTest, AWriteIsPendingUntilItsAnswerHasBeenShown)
{
    struct Answer
    {
        QByteArray line;
        const char* shown;
    };
    // The accepted answer differs from the typed 99999, as when the processor limits a value, so
    // the field has to take the console's text and not keep its own.
    const Answer answers[] = {{accepted("1000"), "1000ms"}, {Refused, "1.00ms"}};
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.line.toStdString());
        auto millis = millisField();
        std::vector<std::pair<QString, bool>> seen;
        // Notes with each shown text whether the write was still pending at that moment; checking
        // afterwards could not reveal the order of the two.
        QObject::connect(millis.get(), &Zq8Label::labelValueChanged, millis.get(),
                         [&](const QString& text) { seen.emplace_back(text, millis->writePending()); });
        millis->setLabelValue("99999");
        ASSERT_TRUE(awaitLines("set "));
        say({answer.line});
        EXPECT_TRUE(waitUntil([&] { return !millis->writePending(); }));
        // Exactly two changes are expected: the typed text with the write already pending, then
        // the console's text with the write still pending. Ending the wait before showing the
        // answer would turn the last flag to false.
        EXPECT_EQ(seen, (std::vector<std::pair<QString, bool>>{{"99999", true}, {answer.shown, true}}));
    }
}

// A write sent as the link drops is never answered: the field stops waiting
// with the link and shows the processor's text, and a refusal on the binding
// after the next login is not its own.
TEST_F(TextControlScriptedTest, ADroppedLinkEndsTheWritesItLeftUnanswered)
{
    auto millis = millisField();
    QSignalSpy refused(millis.get(), &Zq8TextField::entryRefused);
    millis->setLabelValue("-8");
    ASSERT_TRUE(awaitLines("set "));
    EXPECT_TRUE(millis->writePending());
    // The console closes without having answered, which leaves the write open on the client's
    // side.
    server->close();
    ASSERT_TRUE(waitUntil([] { return !link()->isReady(); }));
    EXPECT_FALSE(millis->writePending());
    EXPECT_EQ(millis->labelValue(), QStringLiteral("1.00ms"));

    ASSERT_TRUE(logInToServer());
    // The refusal is sent ahead of the notice, so by the time 2.00ms shows, the refusal has been
    // handled too and the zero count below means something.
    say({Refused, DelayNotice + " \"2.00ms/2.25ft/0.69m\""});
    EXPECT_TRUE(waitUntil([&] { return millis->labelValue() == "2.00ms"; }));
    EXPECT_EQ(refused.size(), 0);
    EXPECT_FALSE(millis->writePending());
}

TEST_F(TextControlUnitTest, ALabelShowsTheTextButNotTheAnswerToAWrite)
{
    auto label = bound<Zq8Label>("DelayOut1", "Amount");
    deliver("DelayOut1", "Amount", "1.00ms/1.13ft/0.34m");
    // A label skips the answer to a write and the text of an unsubr, where a text field would show
    // the former. It also keeps the three parts together, having no unit to choose by.
    deliver("DelayOut1", "Amount", "2.00ms/2.25ft/0.69m", "setr");
    deliver("DelayOut1", "Amount", "", "unsubr");
    EXPECT_EQ(label->labelValue(), QStringLiteral("1.00ms/1.13ft/0.34m"));
    // Setting the text of a label changes the display and writes nothing.
    label->setLabelValue("typed");
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(TextControlUnitTest, AComboBoxAnnouncesEveryTextAndWritesOnlyAnotherChoice)
{
    auto combo = bound<CustomComboBox>("CrossoverIIR1", "Band_1_HPType");
    QSignalSpy announced(combo.get(), &CustomComboBox::deviceSvValueChanged);
    deliver("CrossoverIIR1", "Band_1_HPType", "LR 48");
    // The repeated text is announced again, while the answer to a get is neither announced nor
    // kept, which leaves two signals.
    deliver("CrossoverIIR1", "Band_1_HPType", "LR 48");
    deliver("CrossoverIIR1", "Band_1_HPType", "BW 6", "get");
    EXPECT_EQ(announced.size(), 2);
    EXPECT_EQ(combo->deviceSvValue(), QStringLiteral("LR 48"));

    // Choosing what the processor already has writes nothing. A new choice is written, but the
    // stored text stays at LR 48 until the processor answers.
    combo->setValueWithoutFeedback("LR 48");
    combo->setValueWithoutFeedback("BW 24");
    EXPECT_EQ(combo->deviceSvValue(), QStringLiteral("LR 48"));
    EXPECT_EQ(lines(), QByteArrayList({"set \"\\\\Preset\\CrossoverIIR1\\SV\\Band_1_HPType\\\" \"BW 24\"\n"}));
}

TEST_F(TextControlUnitTest, AnExclusiveGroupWritesASelectionOnlyOnceTheProcessorHasSpoken)
{
    auto group = bound<Zq8ExclusiveGroup>("RTA", "Rate");
    // Before the first text from the processor a selection may just be the view's starting state,
    // so sending it could overwrite the real setting.
    group->setSelectedValue("Fast");
    EXPECT_TRUE(lines().isEmpty());
    deliver("RTA", "Rate", "Slow");
    EXPECT_EQ(group->selectedValue(), QStringLiteral("Slow"));
    // Taking over the processor's text changes the selection and must not be written back as
    // though the user had chosen it.
    EXPECT_TRUE(lines().isEmpty());
    group->setSelectedValue("Fast");
    EXPECT_EQ(lines(), QByteArrayList({"set \"\\\\Preset\\RTA\\SV\\Rate\\\" \"Fast\"\n"}));
}

TEST_F(TextControlUnitTest, TheWritingTextControlsEndTheirSubscriptionTwice)
{
    auto feet = field("DelayOut1", "Amount", "ft");
    auto label = bound<Zq8Label>("DelayOut1", "Amount");
    auto combo = bound<CustomComboBox>("DelayOut1", "Amount");
    auto group = bound<Zq8ExclusiveGroup>("DelayOut1", "Amount");
    // The four controls share one path, so their unsub lines look alike. Destroying them in turn
    // and reading the running total tells them apart.
    const QByteArray unsub = delayLine("unsub");
    feet.reset();
    EXPECT_EQ(countLines(unsub), 2);
    // The label sends one unsub where the text field has sent two, taking the total from 2 to 3.
    // The combo box and the group then add two each, which makes 7.
    label.reset();
    EXPECT_EQ(countLines(unsub), 3);
    combo.reset();
    group.reset();
    EXPECT_EQ(countLines(unsub), 7);
}

class TextControlHostTest : public KstTest::ControlHostTest
{};

TEST_F(TextControlHostTest, AComboBoxFedByAnEnumBindingWritesTheChosenText)
{
    Zq8EnumSV slopes;
    slopes.setPoName("CrossoverIIR2");
    slopes.setSvName("Band_1_HPType");
    auto combo = bound<CustomComboBox>("CrossoverIIR2", "Band_1_HPType");
    // The list of texts and the present value arrive separately, and the choice below needs both.
    ASSERT_TRUE(waitUntil([&] { return slopes.enums().size() == 12 && !combo->deviceSvValue().isEmpty(); }));
    // The choice has to differ from the present text, because a combo box does not write the one
    // it already has.
    const QString choice = combo->deviceSvValue() == "BW 24" ? QStringLiteral("LR 12") : QStringLiteral("BW 24");
    ASSERT_TRUE(slopes.enums().contains(choice));

    combo->setValueWithoutFeedback(choice);
    ASSERT_TRUE(waitUntil([&] { return combo->deviceSvValue() == choice; }));
    auto console = KstTest::SharedModelHost::login();
    // The path is asked for without the closing backslash that the controls write. The host takes
    // both forms and repeats the path in its reply as it was asked.
    console->send("get \"\\\\Preset\\CrossoverIIR2\\SV\\Band_1_HPType\"\r\n");
    EXPECT_EQ(console->readLine(), "get \"\\\\Preset\\CrossoverIIR2\\SV\\Band_1_HPType\" \"" + choice.toStdString() + "\"\n");
}

TEST_F(TextControlHostTest, ATextFieldOnADelayWritesInItsUnit)
{
    auto feet = field("DelayOut2", "Amount", "ft");
    ASSERT_TRUE(waitUntil([&] { return !feet->labelValue().isEmpty(); }));
    // Picks a number other than the one shown, since waiting for a text that is already there
    // would prove nothing.
    const QString typed = feet->labelValue() == "2ft" ? QStringLiteral("3") : QStringLiteral("2");
    feet->setLabelValue(typed);
    ASSERT_TRUE(waitUntil([&] { return feet->labelValue() == typed + "ft"; }));
    auto console = KstTest::SharedModelHost::login();
    console->send("get \"\\\\Preset\\DelayOut2\\SV\\Amount\"\r\n");
    const std::string reply = console->readLine();
    // Feet are the middle one of the three parts, so the slashes on both sides make sure that the
    // whole part matches and not the end of a longer number.
    EXPECT_NE(reply.find("/" + typed.toStdString() + "ft/"), std::string::npos) << reply;
}

} // namespace
