#include "numedit.h"

#include "foundation/messagedialog.h"
#include "foundation/numberpicture.h"
#include "foundation/textformat.h"
#include "foundation/typednumber.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {

constexpr int DefaultWidth = 85;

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

const QString kNotANumber = QStringLiteral("This is not a valid numeric value.  Pleas try again.");
const QString kTypeNumbersAs = QStringLiteral("Please type numbers as 45,000.50.");

// What leaving a field makes of its typed text: the number, or the message
// that refuses the text.
struct TEntry {
    double number = 0;
    QString refusal;
};

TEntry ReadEntry(const QString& typed, int decimals)
{
    const TTypedNumber read = ReadTypedNumber(typed, decimals == 0);
    switch (read.fault) {
    case TTypedNumberFault::None: return {read.value, {}};
    case TTypedNumberFault::MisplacedSeparator: return {0, kTypeNumbersAs};
    case TTypedNumberFault::NotANumber: break;
    }
    return {0, kNotANumber};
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

void TCustomNumEdit::BackInTheEdit()
{
    // Unless the mouse button that took the focus away is still held: its
    // release still clicks where it was pressed.
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        FRefusedOnLeaving = false;
}

void TCustomNumEdit::focusInEvent(QFocusEvent* event)
{
    BackInTheEdit();
    TCustomStrEdit::focusInEvent(event);
}

void TCustomNumEdit::DoEnter()
{
    // Entered again without the focus having moved too: Return applies the
    // typed text and enters the edit anew, and the user never left it.
    BackInTheEdit();
    FEnteredValue = FValue;
    setText(BareNumberText(text()));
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
    FRefusedOnLeaving = false;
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
    // The click that took the focus away and so refused the text: the
    // refusal is shown, and the focus is on its way back.
    if (FRefusedOnLeaving)
        return false;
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
    setText(BareNumberText(text()));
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
    FRefusedOnLeaving = !accepted;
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

bool TypedNumbersAccepted(QWidget& form)
{
    const QList<TCustomNumEdit*> edits = form.findChildren<TCustomNumEdit*>();
    return std::all_of(edits.begin(), edits.end(), [](TCustomNumEdit* edit) { return edit->TypedTextAccepted(); });
}
