/*
 * Tests TNumEdit in a window with a second line edit. Fresh builds the edit from a Config, and
 * Enter and Leave move the focus in and out. Each case types or pastes a text, then checks the
 * shown text, the value, the messages a ScriptedPresenter collected, whether the focus stayed and
 * whether editing resumed. The tables cover currency, percentage and plain fields, ranges with and
 * without zero, Digits limits and separators. The other tests cover shortening past Digits, focus
 * given by the window, the editing display, a hidden FormVar, bounds that move the value, and
 * masks.
 */
#include "foundation/widgets/numedit.h"
#include "support/modaldriver.h"
#include "support/postedevents.h"
#include "support/qtprinters.h"
#include "support/scriptedpresenter.h"

#include <QClipboard>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// By default this is a currency field with 2 decimals, 12 digits, no range check and a start of 0.
struct Config {
    TNumericType type = TNumericType::ntCurrency;
    int decimals = 2;
    int digits = 12;
    double min = 0;
    double max = 0;
    bool validate = false;
    bool allowZero = false;
    double start = 0;
    QString mask; // the plain number's positive mask; empty: the default
};

// A window with the numeric edit and a second field to move the focus to.
class NumEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = new QVBoxLayout(&window);
        other = new QLineEdit;
        layout->addWidget(other);
        ASSERT_TRUE(ShowActive(window));
    }

    TNumEdit* Fresh(const Config& config = {})
    {
        // Gone before the focus moves: a refused entry of the last one
        // would otherwise be refused again.
        delete edit;
        // The focus goes to the other field before the new edit exists, so the new edit starts
        // unfocused and not entered.
        other->setFocus(Qt::TabFocusReason);
        edit = new TNumEdit;
        layout->insertWidget(0, edit);
        // The type and mask come first and the value last, so the start value is formatted and
        // bounded by the full configuration.
        edit->SetNumericType(config.type);
        if (!config.mask.isEmpty())
            edit->Masks().SetPositiveMask(config.mask);
        edit->SetDecimals(config.decimals);
        edit->SetDigits(config.digits);
        edit->SetMin(config.min);
        edit->SetMax(config.max);
        edit->SetAllowZero(config.allowZero);
        edit->SetValidate(config.validate);
        edit->SetValue(config.start);
        // Delivering the posted events lets the edit finish its deferred work before the test
        // acts.
        DeliverPostedEvents();
        return edit;
    }
    void Enter()
    {
        // A Tab focus reason enters the edit. A later test shows that the window-activation reason
        // does not.
        edit->setFocus(Qt::TabFocusReason);
        DeliverPostedEvents();
    }
    void Leave()
    {
        other->setFocus(Qt::TabFocusReason);
        // The focus comes back to a refused entry once the change is done.
        DeliverPostedEvents();
    }

    QWidget window;
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
    TNumEdit* edit = nullptr;
};

TEST_F(NumEdit, TypedAndPastedTexts)
{
    Config zeroDecimals;
    zeroDecimals.decimals = 0;
    Config ranged = zeroDecimals;
    ranged.min = 1;
    ranged.max = 1000;
    ranged.validate = true;
    ranged.start = 10;
    Config rangedWithZero = ranged;
    rangedWithZero.allowZero = true;
    Config percent;
    percent.type = TNumericType::ntPercentage;
    Config percentRanged = percent;
    percentRanged.max = 50;
    percentRanged.validate = true;
    Config percentUpTo7 = percentRanged;
    percentUpTo7.max = 7;
    Config fourDigits = zeroDecimals;
    fourDigits.digits = 4;
    Config fourDigitsFrom7 = fourDigits;
    fourDigitsFrom7.decimals = 2;
    fourDigitsFrom7.start = 7;

    // Bounds in the messages are formatted with separators and the field's decimals: 1,000 with no
    // decimals, and 0.00 and 50.00 for a percentage.
    const QString rangeMessage = QStringLiteral("Value must be between 1 and 1,000.");
    const QString notANumber = QStringLiteral("This is not a valid numeric value.  Pleas try again.");
    // The separators are fixed: a "," must separate thousands.
    const QString separators = QStringLiteral("Please type numbers as 45,000.50.");
    // For example, ranged runs from 1 to 1000 with a start of 10. Typing 0 there shows the range
    // message, keeps the value 10 and leaves the bare 10 in editing. With allowZero, the same 0 is
    // accepted and shown as $0.
    const struct {
        const char* what;
        Config config;
        // Texts are typed key by key. For 12.3.4 the point moves to the last place it is typed,
        // giving 123.4, shown as $123.40. The text \b is a Backspace that clears the text selected
        // on entering.
        QString typed;
        // The text is put on the clipboard and pasted with paste(), over the text selected on
        // entering.
        QString pasted;
        QString text; // shown after leaving; for a refused entry the bare number back in editing
        double value;
        // This is the one message expected; it is empty when the entry is accepted.
        QString message;
    } cases[] = {
        {"whole dollars round the cents away", zeroDecimals, QStringLiteral("36000.4"), {}, QStringLiteral("$36,000"),
         36000, {}},
        {"keys that belong to no number are dropped", {}, QStringLiteral("1a2b3"), {}, QStringLiteral("$123.00"), 123, {}},
        {"a second decimal point moves to where it is typed", {}, QStringLiteral("12.3.4"), {}, QStringLiteral("$123.40"),
         123.4, {}},
        {"a second - is refused", {}, QStringLiteral("--5"), {}, QStringLiteral("($5.00)"), -5, {}},
        {"a - at the end is the sign", {}, QStringLiteral("5-"), {}, QStringLiteral("($5.00)"), -5, {}},
        {"an empty field is 0", {}, QStringLiteral("\b"), {}, QStringLiteral("$0.00"), 0, {}},
        {"below the range", ranged, QStringLiteral("0"), {}, QStringLiteral("10"), 10, rangeMessage},
        {"zero allowed", rangedWithZero, QStringLiteral("0"), {}, QStringLiteral("$0"), 0, {}},
        {"above the range with zero allowed", rangedWithZero, QStringLiteral("5000"), {}, QStringLiteral("10"), 10,
         QStringLiteral("Value must be between 1 and 1,000 or equal to 0.")},
        {"a percentage holds the fraction", percent, QStringLiteral("5"), {}, QStringLiteral("5.00%"), 0.05, {}},
        {"the range of a percentage is in percent", percentRanged, QStringLiteral("60"), {}, QStringLiteral("0.00"), 0,
         QStringLiteral("Value must be between 0.00 and 50.00.")},
        {"a percentage exactly at its bound", percentUpTo7, QStringLiteral("7"), {}, QStringLiteral("7.00%"), 0.07, {}},
        {"Digits limits what can be typed", fourDigits, QStringLiteral("123456"), {}, QStringLiteral("$1,234"), 1234, {}},
        {"a - makes room for itself", fourDigits, QStringLiteral("-1234"), {}, QStringLiteral("($1,234)"), -1234, {}},
        {"a pasted amount", {}, {}, QStringLiteral("$1,234.56"), QStringLiteral("$1,234.56"), 1234.56, {}},
        {"a pasted amount in parentheses", {}, {}, QStringLiteral("(12)"), QStringLiteral("($12.00)"), -12, {}},
        {"an amount in parentheses meets the range", ranged, {}, QStringLiteral("(45,000)"), QStringLiteral("10"), 10,
         rangeMessage},
        {"a pasted text that is no number", {}, {}, QStringLiteral("1.2.3"), QStringLiteral("0.00"), 0, notANumber},
        {"a pasted text without digits is no number", ranged, {}, QStringLiteral("abc"), QStringLiteral("10"), 10,
         notANumber},
        {"a blank is an empty field", {}, {}, QStringLiteral("  "), QStringLiteral("$0.00"), 0, {}},
        {"a paste longer than Digits is refused", fourDigitsFrom7, {}, QStringLiteral("123456"),
         QStringLiteral("$7.00"), 7, {}},
        {"thousands and decimals as shown", {}, QStringLiteral("45,000.50"), {}, QStringLiteral("$45,000.50"), 45000.5,
         {}},
        {"thousands separators only", zeroDecimals, QStringLiteral("1,234,567"), {}, QStringLiteral("$1,234,567"),
         1234567, {}},
        {"a decimal comma", {}, QStringLiteral("45000,5"), {}, QStringLiteral("0.00"), 0, separators},
        {"a decimal comma where the range is checked", ranged, QStringLiteral("8,50"), {}, QStringLiteral("10"), 10,
         separators},
        {"a point for thousands and a decimal comma", {}, QStringLiteral("45.000,50"), {}, QStringLiteral("0.00"), 0,
         separators},
        {"a pasted decimal comma", rangedWithZero, {}, QStringLiteral("1,5"), QStringLiteral("10"), 10, separators},
    };
    // Each case gets a fresh presenter and a fresh edit, so no message or state carries over to
    // the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPresenter boxes;
        Fresh(c.config);
        Enter();
        if (!c.typed.isEmpty())
            QTest::keyClicks(edit, c.typed);
        if (!c.pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(c.pasted);
            edit->paste();
        }
        Leave();
        EXPECT_EQ(edit->text(), c.text);
        EXPECT_DOUBLE_EQ(edit->Value(), c.value);
        // A refused entry shows exactly one message.
        EXPECT_EQ(boxes.Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // A refused entry keeps the focus, and the user is editing again.
        EXPECT_EQ(edit->hasFocus(), !c.message.isEmpty());
        EXPECT_EQ(edit->Editing(), !c.message.isEmpty());
        // isValid is false only after a range message. A text refused as no number, or for its
        // separators, leaves it true.
        EXPECT_EQ(edit->isValid, !c.message.startsWith(QStringLiteral("Value")));
    }
}

// The kinds of field the program has, each with every text: a field that
// shows no decimals (salaries, annual income levels, radii) refuses a "."
// before three digits, which a field with decimals (hourly levels, exchange
// rates) reads as its decimal point. A text without a digit is refused
// everywhere, and a refused text leaves the value the field had.
TEST_F(NumEdit, TypedAndPastedTextsInEachKindOfField)
{
    // The three kinds of field differ in decimals, mask and start value.
    Config salary;
    salary.type = TNumericType::ntGeneral;
    salary.decimals = 0;
    salary.start = 85000;
    Config hourlyLevel = salary;
    hourlyLevel.decimals = 2;
    hourlyLevel.mask = QStringLiteral("#,##0.00");
    hourlyLevel.start = 7.25;
    Config rate = hourlyLevel;
    rate.mask = QStringLiteral(",0.00");
    rate.start = 0.9;
    const Config fields[] = {salary, hourlyLevel, rate};
    const char* fieldNames[] = {"salary", "hourly level", "exchange rate"};

    const QString notANumber = QStringLiteral("This is not a valid numeric value.  Pleas try again.");
    const QString separators = QStringLiteral("Please type numbers as 45,000.50.");
    // Kept: the value the field had.
    constexpr double kept = -1;
    struct Outcome {
        double value;
        QString message;
    };
    const struct {
        QString typed;
        QString pasted;
        Outcome outcomes[3]; // salary, hourly level, exchange rate
    } cases[] = {
        {{}, QStringLiteral("abc"), {{kept, notANumber}, {kept, notANumber}, {kept, notANumber}}},
        {{}, QStringLiteral("x"), {{kept, notANumber}, {kept, notANumber}, {kept, notANumber}}},
        {QStringLiteral("85.000"), {}, {{kept, separators}, {85, {}}, {85, {}}}},
        {{}, QStringLiteral("1.000.000"), {{kept, separators}, {kept, notANumber}, {kept, notANumber}}},
        {QStringLiteral("1.000"), {}, {{kept, separators}, {1, {}}, {1, {}}}},
        {QStringLiteral("0.925"), {}, {{kept, separators}, {0.92, {}}, {0.92, {}}}},
        {QStringLiteral("85,000"), {}, {{85000, {}}, {85000, {}}, {85000, {}}}},
        {QStringLiteral("45,000.50"), {}, {{45000, {}}, {45000.5, {}}, {45000.5, {}}}},
        {QStringLiteral("1,234,567"), {}, {{1234567, {}}, {1234567, {}}, {1234567, {}}}},
        {QStringLiteral("\b"), {}, {{0, {}}, {0, {}}, {0, {}}}},
        // Digits parted by anything but the number's separators are no one
        // number: not 352,000, 120,000 or 15.
        {{}, QStringLiteral("Level 3: 52000"), {{kept, notANumber}, {kept, notANumber}, {kept, notANumber}}},
        {{}, QStringLiteral("120abc000"), {{kept, notANumber}, {kept, notANumber}, {kept, notANumber}}},
        {{}, QStringLiteral("1e5"), {{kept, notANumber}, {kept, notANumber}, {kept, notANumber}}},
        {{}, QStringLiteral("85 00"), {{kept, notANumber}, {kept, notANumber}, {kept, notANumber}}},
        // Currency signs or codes and parentheses around one number.
        {{}, QStringLiteral("US$ 45,000"), {{45000, {}}, {45000, {}}, {45000, {}}}},
        {{}, QStringLiteral("(45,000)"), {{-45000, {}}, {-45000, {}}, {-45000, {}}}},
        // Blanks between groups of three digits separate thousands.
        {{}, QStringLiteral(" 85 000"), {{85000, {}}, {85000, {}}, {85000, {}}}},
        {{}, QStringLiteral("85\u00A0000"), {{85000, {}}, {85000, {}}, {85000, {}}}},
        {{}, QStringLiteral("1\u202F234\u202F567"), {{1234567, {}}, {1234567, {}}, {1234567, {}}}},
    };
    // Each text is tried in each field. For example, 85.000 is refused in the salary field, which
    // has no decimals, with the separators message, and 85000 is kept. The two fields with
    // decimals read the same text as 85, the point being their decimal point.
    for (const auto& c : cases)
        for (size_t f = 0; f < std::size(fields); ++f) {
            SCOPED_TRACE((c.typed.isEmpty() ? "pasted " + c.pasted : "typed " + c.typed).toStdString() + " into " +
                         fieldNames[f]);
            const Outcome& outcome = c.outcomes[f];
            ScriptedPresenter boxes;
            Fresh(fields[f]);
            Enter();
            if (!c.typed.isEmpty())
                QTest::keyClicks(edit, c.typed);
            if (!c.pasted.isEmpty()) {
                QGuiApplication::clipboard()->setText(c.pasted);
                edit->paste();
            }
            Leave();
            // A kept outcome is compared with that field's own start value: 85000, 7.25 or 0.9.
            EXPECT_DOUBLE_EQ(edit->Value(), outcome.value == kept ? fields[f].start : outcome.value);
            EXPECT_EQ(boxes.Messages(), outcome.message.isEmpty() ? QStringList() : QStringList{outcome.message});
            EXPECT_EQ(edit->hasFocus(), !outcome.message.isEmpty()) << "a refused text keeps the focus";
        }
}

// Digits limits the digits typed only: a plain number with more digits can
// still be shortened, and grows again only up to Digits digits; its
// separators and sign take no room.
TEST_F(NumEdit, ATextLongerThanDigitsCanBeShortened)
{
    // A start of 12345 with four digits shows 12,345 in editing. End then 9 is refused because the
    // text already has more than four digits. Deleting the 1 gives 2,345, deleting the comma gives
    // 2345, and a 6 is then refused at four digits.
    Config fourDigits;
    fourDigits.type = TNumericType::ntGeneral;
    fourDigits.digits = 4;
    fourDigits.start = 12345;
    ScriptedPresenter boxes;
    Fresh(fourDigits);
    Enter();
    ASSERT_EQ(edit->text(), QStringLiteral("12,345"));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_9);
    EXPECT_EQ(edit->text(), QStringLiteral("12,345")) << "no longer than it is";
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("2,345"));
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("2345"));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_6);
    EXPECT_EQ(edit->text(), QStringLiteral("2345")) << "four digits are the most that can be typed";
    // Separators take no room: a thousand fits four digits either way.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Right);
    // A comma typed after the 2 comes back as 2,345 because separators take no room. Left and
    // Delete remove it again, and Backspace at the end removes the 5, leaving 234.
    QTest::keyClick(edit, Qt::Key_Comma);
    EXPECT_EQ(edit->text(), QStringLiteral("2,345"));
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    Leave();
    EXPECT_EQ(edit->Value(), 234);
    EXPECT_EQ(edit->text(), QStringLiteral("234"));
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

// A field can hold the focus without having been entered: it had it when
// its window was activated. Typing enters it first, so Digits still limits
// what is typed and the old text is typed over.
TEST_F(NumEdit, TypingIntoAFieldFocusedByItsWindowEntersItFirst)
{
    Config fourDigits;
    fourDigits.decimals = 0;
    fourDigits.digits = 4;
    fourDigits.start = 36;
    ScriptedPresenter boxes;
    Fresh(fourDigits);
    // ActiveWindowFocusReason gives the focus without entering the edit. The first key enters it,
    // typing over 36, and Digits then cuts 123456 to 1234.
    edit->setFocus(Qt::ActiveWindowFocusReason);
    DeliverPostedEvents();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_FALSE(edit->Editing());
    QTest::keyClicks(edit, QStringLiteral("123456"));
    EXPECT_TRUE(edit->Editing());
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    Leave();
    EXPECT_EQ(edit->Value(), 1234);
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(NumEdit, EditingShowsTheBareNumberSelected)
{
    Config config;
    config.start = -1234.5;
    Fresh(config);
    // Outside editing, a negative currency shows in parentheses with a dollar sign and is
    // right-aligned. Entering shows the bare -1,234.50, left-aligned and all selected.
    EXPECT_EQ(edit->text(), QStringLiteral("($1,234.50)"));
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    Enter();
    EXPECT_EQ(edit->text(), QStringLiteral("-1,234.50"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_DOUBLE_EQ(edit->Value(), -1234.5);
    Leave();
    // Leaving without typing leaves Modified false. Typing 7 over the selection sets it.
    EXPECT_FALSE(edit->Modified());
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    Enter();
    QTest::keyClicks(edit, QStringLiteral("7"));
    Leave();
    EXPECT_TRUE(edit->Modified());
}

TEST_F(NumEdit, LeavingWhileItsFormVarIsHiddenDoesNothing)
{
    ScriptedPresenter boxes;
    Config config;
    config.min = 1;
    config.max = 3;
    config.validate = true;
    config.start = 2;
    Fresh(config);
    QWidget hiddenForm;
    // FormVar points to a form that was never shown. Leaving then does nothing, so 9, outside 1 to
    // 3, stays as text, editing goes on and no box appears.
    edit->FormVar = &hiddenForm;
    Enter();
    QTest::keyClicks(edit, QStringLiteral("9"));
    Leave();
    EXPECT_EQ(edit->text(), QStringLiteral("9"));
    EXPECT_TRUE(edit->Editing());
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(NumEdit, NewBoundsMoveTheValueEvenWithoutValidation)
{
    ScriptedPresenter boxes;
    Fresh();
    // Without validation, SetMin(10) still raises 5 to 10. SetValue(30) above a Max of 20 is kept,
    // and only the next SetMax, 25, pulls it down to 25.
    edit->SetValue(5);
    edit->SetMin(10);
    EXPECT_DOUBLE_EQ(edit->Value(), 10);
    EXPECT_EQ(edit->text(), QStringLiteral("$10.00"));
    edit->SetMax(20);
    edit->SetValue(30);
    EXPECT_DOUBLE_EQ(edit->Value(), 30);
    edit->SetMax(25);
    EXPECT_DOUBLE_EQ(edit->Value(), 25);
    EXPECT_EQ(edit->text(), QStringLiteral("$25.00"));
    EXPECT_TRUE(boxes.Boxes().isEmpty());
}

TEST_F(NumEdit, SetValueOutsideTheRangeIsRefusedWithTheMessage)
{
    ScriptedPresenter boxes;
    Config config;
    config.decimals = 0;
    config.min = 1;
    config.max = 1000;
    config.start = 5000;
    Fresh(config); // without validation 5000 is accepted
    EXPECT_DOUBLE_EQ(edit->Value(), 5000);
    edit->SetValidate(true); // outside the range: Value becomes Min
    EXPECT_DOUBLE_EQ(edit->Value(), 1);
    // With validation on, 2000 is refused: Value stays 1, the range message shows once and isValid
    // turns false.
    edit->SetValue(2000);
    EXPECT_DOUBLE_EQ(edit->Value(), 1);
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Value must be between 1 and 1,000.")});
    EXPECT_FALSE(edit->isValid);
}

TEST_F(NumEdit, PlainNumbersFollowTheirMasks)
{
    Config config;
    config.type = TNumericType::ntGeneral;
    Fresh(config);
    // The default plain mask rounds 1234.4 to 1,234, and the value follows the shown text,
    // becoming 1234.
    edit->SetValue(1234.4);
    EXPECT_EQ(edit->text(), QStringLiteral("1,234"));
    EXPECT_DOUBLE_EQ(edit->Value(), 1234);
    edit->SetValue(-5);
    EXPECT_EQ(edit->text(), QStringLiteral("-5"));
    // A new negative mask reformats at once: -5 becomes (5) while the value stays -5.
    edit->Masks().SetNegativeMask(QStringLiteral("(#,##0)"));
    EXPECT_EQ(edit->text(), QStringLiteral("(5)"));
    EXPECT_DOUBLE_EQ(edit->Value(), -5);
    edit->Masks().SetPositiveMask(QStringLiteral("#,##0.00 \"dollars per hour\" x"));
    // The positive mask is kept only up to a length. The longer mask comes back cut to its first
    // 25 characters.
    EXPECT_EQ(edit->Masks().PositiveMask(), QStringLiteral("#,##0.00 \"dollars per hou"));
}

} // namespace
