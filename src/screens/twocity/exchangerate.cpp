/*
 * Runs the dialog that edits one country's exchange rate against the U.S. dollar and the date it
 * takes effect. EditExchangeRate builds the form, and Open fills it from the record and keeps the
 * base rate and the data file's date. RunModal then shows the form, and only an accepted result
 * writes the rate and date back to the record. The rate turns red when it differs from the base
 * rate, and Default restores both remembered values and clears the red. Enter moves focus instead
 * of closing the form, and accept refuses a rate that is not above zero.
 */
#include "exchangerate.h"

#include "areas/arearecordio.h"
#include "areas/countries.h"
#include "areas/mardodata.h"
#include "foundation/messagedialog.h"
#include "foundation/shellexec.h"
#include "foundation/textformat.h"
#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/numedit.h"
#include "foundation/widgets/helpkey.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

// The header declares this message extern, so code outside this file can refer to the same text.
const QString kRateMustBePositive = QStringLiteral("The exchange rate must be greater than zero.");

namespace {

// One help topic serves the Help button, F1 and the error message shown by accept.
constexpr int kHelpTopic = 5370;

// Gives the countries data file's own date. If parsing throws an Exception, it gives today's date,
// so Default always has a date to restore.
QDate DataDate()
{
    try {
        return ParseCountryFileDate(MardoData->countries->DataFileDate.Text());
    } catch (const Exception&) {
        return QDate::currentDate();
    }
}

} // namespace

TExchgRateForm::TExchgRateForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Modify Exchange Rate"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    setFont(font);
    setStyleSheet(QStringLiteral("QDialog { background: silver; } QLabel { color: black; }"));

    auto* title = new QLabel(QStringLiteral("U.S. Dollar Exchange Rate For"), this);
    title->setAlignment(Qt::AlignCenter);
    CountryLabel = new QLabel(this);
    CountryLabel->setAlignment(Qt::AlignCenter);
    QFont bold = font;
    bold.setBold(true);
    CountryLabel->setFont(bold);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    RateField = new TNumEdit(panel);
    RateField->SetNumericType(TNumericType::ntGeneral);
    RateField->SetDecimals(2);
    RateField->SetDigits(12);
    RateField->Masks().SetPositiveMask(QStringLiteral(",0.00"));
    RateField->SetUseRounding(true);
    RateField->SetValidate(false);
    CurLabel = new QLabel(panel);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(new QLabel(QStringLiteral("1 United States Dollar Equals"), panel));
    panelLayout->addWidget(RateField);
    panelLayout->addWidget(CurLabel);

    DateField = new QDateEdit(this);
    DateField->setCalendarPopup(true);
    DateField->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Date Effective:"), this));
    dateRow->addWidget(DateField);
    dateRow->addStretch(1);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    DefaultButton = new QPushButton(QStringLiteral("Default"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    // Enter moves between the fields; OK is pressed deliberately.
    for (QPushButton* button : {OkButton, CancelButton, DefaultButton, HelpButton})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {OkButton, CancelButton, DefaultButton, HelpButton})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(CountryLabel);
    layout->addWidget(panel);
    layout->addLayout(dateRow);
    layout->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, &TExchgRateForm::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DefaultButton, &QPushButton::clicked, this, &TExchgRateForm::DefaultButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpContext(kHelpTopic); });
    ShowHelpOnF1(*this, kHelpTopic);
    connect(RateField, &TCustomStrEdit::Exit, this, &TExchgRateForm::RateFieldExit);
}

void TExchgRateForm::SetRed(bool red)
{
    QPalette palette = RateField->palette();
    palette.setColor(QPalette::Text, red ? Qt::red : Qt::black);
    RateField->setPalette(palette);
}

bool TExchgRateForm::RateIsRed() const
{
    return RateField->palette().color(QPalette::Text) == QColor(Qt::red);
}

void TExchgRateForm::Open(const TCountriesDataRec& rec)
{
    CountryLabel->setText(rec.curncy.Text());
    CurLabel->setText(ProperCase(rec.curncys.Text()));
    RateField->SetValue(rec.exchg.rate);
    // Red is decided at hundredths, after truncation. For example, a rate of 1.2345 against a base
    // of 1.2399 gives 123 and 123, so the text stays black, while 1.23 against 1.24 gives 123 and
    // 124, so it turns red.
    SetRed(std::trunc(rec.exchg.rate * 100) != std::trunc(rec.baseExchg * 100));
    DateField->setDate(DateTimeValueToDate(rec.exchg.date));
    // Both remembered values are read later by RateFieldExit and DefaultButtonClick, so Open must
    // run before the dialog is shown.
    fBaseRate = rec.baseExchg;
    fDataDate = DataDate();
}

// Unlike Open, this compares the exact value, so a difference beyond the second decimal also turns
// the text red.
void TExchgRateForm::RateFieldExit()
{
    // An equal value leaves the colour as it is.
    if (RateField->Value() != fBaseRate)
        SetRed(true);
}

void TExchgRateForm::DefaultButtonClick()
{
    RateField->SetValue(fBaseRate);
    DateField->setDate(fDataDate);
    SetRed(false);
    RateField->setFocus();
}

// Return and Enter are consumed here, so they never reach QDialog's own handling. Every other key,
// such as Escape, goes through unchanged.
void TExchgRateForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Every path through accept except the last one returns early and leaves the dialog open, with the
// rate unchanged.
void TExchgRateForm::accept()
{
    // A click on OK comes after the rate's field refused what was typed.
    if (!TypedNumbersAccepted(*this))
        return;
    // A rate of zero or below would make every converted amount meaningless.
    if (!(RateField->Value() > 0)) {
        // The message uses the dialog's help topic. Focus then returns to the rate so that it can
        // be corrected.
        MessageDialog(QString(), kRateMustBePositive, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, mrOk, kHelpTopic);
        RateField->setFocus();
        return;
    }
    QDialog::accept();
}

// Returns RunModal's result. The form lives on the stack, so its fields are read after it closes
// and before it is destroyed, and only when the result is Accepted.
int EditExchangeRate(TCountriesDataRec& rec)
{
    TExchgRateForm form;
    form.Open(rec);
    const int result = RunModal(form);
    if (result == QDialog::Accepted) {
        rec.exchg.rate = form.RateField->Value();
        rec.exchg.date = DateToDateTimeValue(form.DateField->date());
    }
    return result;
}
