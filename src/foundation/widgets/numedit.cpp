#include "numedit.h"

#include "foundation/messagedialog.h"
#include "foundation/numberpicture.h"
#include "foundation/textformat.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int DefaultWidth = 85;
constexpr int MaxEnteredLength = 80;

// Refuses any change that makes the text longer than the edit allows while
// the user edits it, typed or pasted alike.
class EditLengthValidator : public QValidator {
public:
    explicit EditLengthValidator(TCustomNumEdit* edit) : QValidator(edit), edit_(edit) {}
    State validate(QString& input, int&) const override
    {
        return edit_->AllowsText(input) ? Acceptable : Invalid;
    }

private:
    TCustomNumEdit* edit_;
};

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int DigitCount(const QString& text)
{
    return int(std::count_if(text.begin(), text.end(), IsDigit));
}

// The digits and "." (and "," when kept), with "-" in front when the text
// began with "-" or "(" or ended with "-": currency signs and parentheses go.
QString BareNumber(const QString& shown, bool keepThousands)
{
    const QString text = shown.trimmed();
    const bool negative = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('(')) ||
                          text.endsWith(QLatin1Char('-'));
    QString bare = negative ? QStringLiteral("-") : QString();
    for (QChar c : text)
        if (IsDigit(c) || c == QLatin1Char('.') || (keepThousands && c == QLatin1Char(',')))
            bare += c;
    return bare;
}

// Whether every "," of a typed number separates thousands as the program
// writes them: three digits after it and then ",", "." or the end, and none
// after the ".". The separators are fixed whatever the locale, so "45000,5"
// typed under a German habit would otherwise be read as 450005.
bool ThousandsSeparatorsInPlace(const QString& typed)
{
    const QString number = BareNumber(typed, true);
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    for (qsizetype comma = number.indexOf(QLatin1Char(',')); comma >= 0;
         comma = number.indexOf(QLatin1Char(','), comma + 1)) {
        if (point >= 0 && comma > point)
            return false;
        for (qsizetype digit = comma + 1; digit <= comma + 3; ++digit)
            if (digit >= number.size() || !IsDigit(number[digit]))
                return false;
        const qsizetype after = comma + 4;
        if (after < number.size() && number[after] != QLatin1Char(',') && number[after] != QLatin1Char('.'))
            return false;
    }
    return true;
}

// Whether a "." is followed by exactly three digits: "85.000" and
// "1.000.000" as a German user writes 85,000 and 1,000,000. In a field that
// shows no decimals they are read as thousands nowhere, so they are refused
// rather than taken as 85 and 1.
bool PointSeparatesThousands(const QString& typed)
{
    const QString number = BareNumber(typed, true);
    for (qsizetype point = number.indexOf(QLatin1Char('.')); point >= 0;
         point = number.indexOf(QLatin1Char('.'), point + 1)) {
        qsizetype digits = 0;
        while (point + 1 + digits < number.size() && IsDigit(number[point + 1 + digits]))
            ++digits;
        if (digits == 3)
            return true;
    }
    return false;
}

bool ParseNumber(const QString& text, double& value)
{
    const QByteArray bytes = text.toLatin1();
    const char* last = bytes.constData() + bytes.size();
    const auto result = std::from_chars(bytes.constData(), last, value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == last;
}

const QString kNotANumber = QStringLiteral("This is not a valid numeric value.  Pleas try again.");
const QString kTypeNumbersAs = QStringLiteral("Please type numbers as 45,000.50.");

// What leaving a field makes of its typed text: the number, or the message
// that refuses the text. An empty text is 0; a text without a single digit
// (pasted words, a stray letter) is no number at all, not 0.
struct TEntry {
    double number = 0;
    QString refusal;
};

TEntry ReadEntry(const QString& typed, int decimals)
{
    TEntry entry;
    if (!ThousandsSeparatorsInPlace(typed) || (decimals == 0 && PointSeparatesThousands(typed))) {
        entry.refusal = kTypeNumbersAs;
        return entry;
    }
    const QString entered = BareNumber(typed, false).left(MaxEnteredLength);
    if (entered.isEmpty()) {
        if (!typed.trimmed().isEmpty())
            entry.refusal = kNotANumber;
    } else if (!ParseNumber(entered, entry.number)) {
        entry.refusal = kNotANumber;
    }
    return entry;
}

void ShowRefusal(const QString& refusal)
{
    MessageDialog(QString(), refusal, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// TCustomStrEdit

TCustomStrEdit::TCustomStrEdit(QWidget* parent) : QLineEdit(parent)
{
    ApplyAlignment();
}

void TCustomStrEdit::SetAlignment(TAlignment alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    ApplyAlignment();
}

void TCustomStrEdit::SetMargin(int margin)
{
    if (margin == FHorizMargin)
        return;
    FHorizMargin = margin;
    ApplyAlignment();
}

void TCustomStrEdit::SetTopMarginAdjust(int adjust)
{
    FTopMarginAdjust = adjust;
    ApplyAlignment();
}

// While the user edits, the text sits where the platform's edit puts it;
// otherwise where Alignment and Margin say.
void TCustomStrEdit::ApplyAlignment()
{
    const int top = std::max(0, FTopMarginAdjust);
    const int bottom = std::max(0, -FTopMarginAdjust);
    if (FEditing) {
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setTextMargins(0, top, 0, bottom);
        return;
    }
    switch (FAlignment) {
    case TAlignment::taLeftJustify:
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setTextMargins(FHorizMargin, top, 0, bottom);
        break;
    case TAlignment::taRightJustify:
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTextMargins(0, top, FHorizMargin, bottom);
        break;
    case TAlignment::taCenter:
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        setTextMargins(0, top, 0, bottom);
        break;
    }
}

// Switching windows or opening the context menu keeps the control where it
// is: only a focus move inside the window enters or leaves it.
static bool MovesFocusWithinWindow(const QFocusEvent* event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

void TCustomStrEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (MovesFocusWithinWindow(event) && !FEditing)
        DoEnter();
}

void TCustomStrEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (MovesFocusWithinWindow(event))
        DoExit();
}

void TCustomStrEdit::ExitAndEnter()
{
    if (FEditing)
        DoExit();
    DoEnter();
}

void TCustomStrEdit::DoEnter()
{
    FEditing = true;
    FOrigText = text();
    ApplyAlignment();
    Q_EMIT Enter();
}

void TCustomStrEdit::DoExit()
{
    FModified = text() != FOrigText;
    FEditing = false;
    ApplyAlignment();
    Q_EMIT Exit();
}

// ---------------------------------------------------------------------------
// TMasks

QString TMasks::Picture() const
{
    return positive_ + QLatin1Char(';') + negative_ + QLatin1Char(';') + zero_;
}

void TMasks::Set(QString& field, const QString& mask)
{
    const QString cut = mask.left(MaxMaskLength);
    if (cut == field)
        return;
    field = cut;
    if (FOnChange)
        FOnChange();
}

// ---------------------------------------------------------------------------
// TCustomNumEdit

TCustomNumEdit::TCustomNumEdit(QWidget* parent) : TCustomStrEdit(parent)
{
    FAlignment = TAlignment::taRightJustify;
    ApplyAlignment();
    setValidator(new EditLengthValidator(this));
    FMasks.FOnChange = [this] { Display(); };
    connect(this, &QLineEdit::textChanged, this, &TCustomNumEdit::TextChanged);
    Display();
}

bool TCustomNumEdit::AllowsText(const QString& text) const
{
    const int digits = DigitCount(text);
    return FMaxLength <= 0 || digits <= FMaxLength || digits <= FTextDigits;
}

QSize TCustomNumEdit::sizeHint() const
{
    return {DefaultWidth, QLineEdit::sizeHint().height()};
}

double TCustomNumEdit::InRangeUnits(double value) const
{
    return FNumericType == TNumericType::ntPercentage ? value * 100 : value;
}

double TCustomNumEdit::FromRangeUnits(double value) const
{
    return FNumericType == TNumericType::ntPercentage ? value / 100 : value;
}

void TCustomNumEdit::SetValue(double value)
{
    if (Valid(InRangeUnits(value)))
        FValue = value;
    Display();
}

void TCustomNumEdit::SetMin(double min)
{
    if (min != FMin) {
        FMin = min;
        if (InRangeUnits(FValue) < FMin)
            FValue = FromRangeUnits(FMin);
    }
    Display();
}

void TCustomNumEdit::SetMax(double max)
{
    if (max != FMax) {
        FMax = max;
        if (InRangeUnits(FValue) > FMax)
            FValue = FromRangeUnits(FMax);
    }
    Display();
}

void TCustomNumEdit::SetDecimals(int decimals)
{
    FDecimals = decimals;
    Display();
}

void TCustomNumEdit::SetDigits(int digits)
{
    FDigits = digits;
    Display();
}

void TCustomNumEdit::SetNumericType(TNumericType type)
{
    FNumericType = type;
    Display();
}

void TCustomNumEdit::SetUseRounding(bool useRounding)
{
    FUseRounding = useRounding;
    Display();
}

void TCustomNumEdit::SetValidate(bool validate)
{
    FValidate = validate;
    const double units = InRangeUnits(FValue);
    if (FValidate && (units < FMin || units > FMax)) {
        FValue = FromRangeUnits(FMin);
        Display();
    }
}

bool TCustomNumEdit::Valid(double value)
{
    isValid = true;
    if (!FValidate)
        return true;
    if ((FMin <= value && value <= FMax) || (FAllowZero && value == 0))
        return true;
    ShowRangeMessage();
    isValid = false;
    return false;
}

void TCustomNumEdit::ShowRangeMessage()
{
    const uint8_t decimals = uint8_t(FDecimals);
    MessageDialog(QString(),
                  QStringLiteral("Value must be between ") + RealToText(1, decimals, false, FMin, true) +
                      QStringLiteral(" and ") + RealToText(1, decimals, false, FMax, true) +
                      (FAllowZero ? QStringLiteral(" or equal to 0.") : QStringLiteral(".")),
                  TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

void TCustomNumEdit::Display()
{
    double shown = InRangeUnits(FValue);
    if (FUseRounding && std::isfinite(shown)) {
        const double scale = std::pow(10.0, FDecimals);
        const double whole = std::trunc(shown);
        shown = whole + std::nearbyint((shown - whole) * scale) / scale;
    }
    QString formatted;
    switch (FNumericType) {
    case TNumericType::ntCurrency: formatted = FormatCurrencyText(shown, FDigits, FDecimals); break;
    case TNumericType::ntGeneral: formatted = FormatFloatPicture(FMasks.Picture(), shown); break;
    case TNumericType::ntPercentage: formatted = FormatPercentText(shown, FDigits, FDecimals); break;
    }
    // Value always holds what the text shows, also when the text stays.
    if (formatted == text())
        TextChanged(formatted);
    else
        setText(formatted);
}

void TCustomNumEdit::TextChanged(const QString& changed)
{
    FTextDigits = DigitCount(changed);
    QString text = changed.trimmed();
    if (text.startsWith(QLatin1Char('(')))
        text[0] = QLatin1Char('-');
    FValue = FromRangeUnits(LenientStrToFloat(text));
}

void TCustomNumEdit::DoEnter()
{
    FEnteredValue = FValue;
    setText(BareNumber(text(), true));
    FMaxLength = FDigits;
    TCustomStrEdit::DoEnter();
    selectAll();
}

void TCustomNumEdit::MoveDecimalSeparator()
{
    const QString current = text();
    const int existing = current.indexOf(QLatin1Char('.'));
    if (existing < 0 || selectedText() == current)
        return;
    const int caret = cursorPosition();
    setText(QString(current).remove(existing, 1));
    setCursorPosition(std::min(caret, int(text().size())));
}

void TCustomNumEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // The focus came with the window's activation, which enters no control:
    // the first key typed enters it, so that Digits limits what is typed.
    if (!FEditing && (!typed.isEmpty() || event->key() == Qt::Key_Delete))
        DoEnter();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (shortcut || typed.size() != 1 || typed[0].unicode() < 32 || typed[0].unicode() == 127) {
        // Editing, navigation and shortcut keys (paste included) work as in any edit.
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed[0];
    if (c == QLatin1Char('.')) {
        MoveDecimalSeparator();
    } else if (c == QLatin1Char('-')) {
        if (text().contains(QLatin1Char('-'))) {
            event->accept();
            return;
        }
    } else if (!IsDigit(c) && c != QLatin1Char(',')) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool TCustomNumEdit::TypedTextAccepted()
{
    if (!FEditing)
        return true;
    const TEntry entry = ReadEntry(text(), FDecimals);
    if (entry.refusal.isEmpty())
        return true;
    ShowRefusal(entry.refusal);
    // The value before the typing, bare again as on entering, and the user
    // goes on editing it.
    FValue = FEnteredValue;
    Display();
    setText(BareNumber(text(), true));
    selectAll();
    setFocus(Qt::OtherFocusReason);
    return false;
}

void TCustomNumEdit::DoExit()
{
    FModified = text() != FOrigText;
    const QWidget* form = window();
    if (!form || !form->isVisible()) {
        FEditing = false;
        ApplyAlignment();
        return;
    }
    if (FormVar && !FormVar->isVisible())
        return;
    FMaxLength = 0;
    const TEntry entry = ReadEntry(text(), FDecimals);
    const double number = entry.number;
    bool accepted = entry.refusal.isEmpty();
    if (accepted)
        accepted = Valid(number);
    else
        ShowRefusal(entry.refusal);
    FEditing = false;
    ApplyAlignment();
    if (accepted) {
        // Checked once, on the number typed: a percentage divided by 100 and
        // multiplied back may land a hair beyond its bound (7 % as 7.000000000000001).
        FValue = FromRangeUnits(number);
        Display();
    } else {
        // Typing moved Value along with the text; a refused entry leaves
        // the value the control had before.
        FValue = FEnteredValue;
        Display();
        // Qt cannot refuse the focus change itself; the focus comes back as
        // soon as the change is done, so a refused entry cannot be left.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
    Q_EMIT Exit();
}
