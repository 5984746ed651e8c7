#pragma once
// The numeric edit of salaries, rates, levels and distances. It holds a
// floating-point Value, shows it formatted (currency, a picture mask or a
// percentage) while it does not have the focus, shows the bare number while
// the user edits, refuses keys that cannot belong to a number, and checks
// the entered number against a range when the user leaves it.
//
// Every text it shows uses "," for thousands and "." for decimals whatever
// the locale, so the text it shows always reads back to the value it holds.
// A typed "," that does not separate thousands ("45000,5", "8,50") is
// refused like a number out of range rather than read as 450005 or 850; so
// is, in a field that shows no decimals, a "." followed by three digits
// ("85.000"), which would be read as 85. A text without a single digit
// ("abc" pasted), or whose digits are parted by anything but the number's
// separators ("Level 3: 52000" pasted), is no number: it is refused too,
// and the value from before stays (foundation/typednumber.h has the rule).

#include <QLineEdit>
#include <QPointer>
#include <functional>

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A single-line edit that shows its text left-aligned while the user edits
// it and aligned by Alignment, Margin pixels from the border, otherwise.
class TCustomStrEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomStrEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    int Margin() const { return FHorizMargin; }
    void SetMargin(int margin);
    int TopMarginAdjust() const { return FTopMarginAdjust; }
    void SetTopMarginAdjust(int adjust);

    // True between gaining and losing the focus.
    bool Editing() const { return FEditing; }
    // Set on leaving: whether the text differs from the text on entering.
    bool Modified() const { return FModified; }

    // When set, leaving the control does nothing while this form is hidden.
    QPointer<QWidget> FormVar;

    // What leaving the control and entering it again does (its exit and
    // entry handling), without moving the focus: also while its window is
    // not the active one, when moving the focus would send it no focus
    // events.
    void ExitAndEnter();

Q_SIGNALS:
    void Enter();
    void Exit();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Entering and leaving the control; not called when only the window's
    // activation changes or a pop-up menu opens.
    virtual void DoEnter();
    virtual void DoExit();
    void ApplyAlignment();

    TAlignment FAlignment = TAlignment::taLeftJustify;
    int FHorizMargin = 2;
    int FTopMarginAdjust = 0;
    bool FEditing = false;
    QString FOrigText;
    bool FModified = false;
};

// The picture masks of the plain-number format, each at most 25 characters.
class TMasks {
public:
    static constexpr int MaxMaskLength = 25;

    QString PositiveMask() const { return positive_; }
    QString NegativeMask() const { return negative_; }
    QString ZeroMask() const { return zero_; }
    void SetPositiveMask(const QString& mask) { Set(positive_, mask); }
    void SetNegativeMask(const QString& mask) { Set(negative_, mask); }
    void SetZeroMask(const QString& mask) { Set(zero_, mask); }
    // "positive;negative;zero".
    QString Picture() const;

    // Told when a mask changes to a different text.
    std::function<void()> FOnChange;

private:
    void Set(QString& field, const QString& mask);

    QString positive_ = QStringLiteral("#,##0");
    QString negative_;
    QString zero_;
};

enum class TNumericType { ntGeneral, ntCurrency, ntPercentage };

class TCustomNumEdit : public TCustomStrEdit {
    Q_OBJECT
public:
    explicit TCustomNumEdit(QWidget* parent = nullptr);

    // For ntPercentage Value is the fraction (0.05 for 5 %), while the text,
    // Min, Max and the range check are in percent.
    double Value() const { return FValue; }
    void SetValue(double value);
    double Min() const { return FMin; }
    void SetMin(double min);
    double Max() const { return FMax; }
    void SetMax(double max);
    int Decimals() const { return FDecimals; }
    void SetDecimals(int decimals);
    int Digits() const { return FDigits; }
    void SetDigits(int digits);
    TNumericType NumericType() const { return FNumericType; }
    void SetNumericType(TNumericType type);
    TMasks& Masks() { return FMasks; }
    bool UseRounding() const { return FUseRounding; }
    void SetUseRounding(bool useRounding);
    bool Validate() const { return FValidate; }
    void SetValidate(bool validate);
    bool AllowZero() const { return FAllowZero; }
    void SetAllowZero(bool allowZero) { FAllowZero = allowZero; }

    // The range check of an entered number (in percent for ntPercentage);
    // shows the range message when it fails. Its outcome stays in isValid.
    bool Valid(double value);
    bool isValid = true;
    // "Value must be between " Min " and " Max "." in an error box: the
    // range check's message, for a screen that moves an entry to its bound
    // instead of refusing it.
    void ShowRangeMessage();

    // For a screen or dialog that reads Value while the user may still be
    // typing in the edit: false when leaving the edit would refuse the typed
    // text as no number (no digit, a misplaced separator), after the same
    // refusal (the message, the value from before the typing, the focus
    // kept). False too when leaving the edit has just refused the text and
    // the user has not been back in it: a click on OK first takes the focus
    // (which refuses the text and sends the focus back) and then clicks, and
    // that click must not take the value from before the typing for what
    // was typed.
    bool TypedTextAccepted();

    // Whether an edit may leave Text. While the user edits, typing stops at
    // Digits digits; the sign and the separators take no room, so that
    // "1,000" and "1.000" fit a field of four digits and are read whole
    // rather than cut to "1,00" and "1.00". A text with more digits already
    // may still be shortened.
    bool AllowsText(const QString& text) const;

    QSize sizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void Display();
    void TextChanged(const QString& text);
    double InRangeUnits(double value) const;
    double FromRangeUnits(double value) const;
    void MoveDecimalSeparator();

    double FValue = 0;
    double FMin = 0;
    double FMax = 0;
    int FDecimals = 2;
    int FDigits = 12;
    TNumericType FNumericType = TNumericType::ntCurrency;
    TMasks FMasks;
    bool FUseRounding = true;
    bool FValidate = false;
    bool FAllowZero = false;
    int FMaxLength = 0; // digits, while the user edits
    int FTextDigits = 0; // of the text before the edit under way
    double FEnteredValue = 0; // Value when the user began editing
    bool FRefusedOnLeaving = false; // until the user is back in the edit
    void BackInTheEdit();
};

// Every numeric edit of Form takes what is typed in it (TypedTextAccepted),
// in the order of the form's children; false at the first that refuses it.
// For the OK of a dialog.
bool TypedNumbersAccepted(QWidget& form);

class TNumEdit : public TCustomNumEdit {
    Q_OBJECT
public:
    using TCustomNumEdit::TCustomNumEdit;
};
