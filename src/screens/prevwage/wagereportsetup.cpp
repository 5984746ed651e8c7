#include "wagereportsetup.h"

#include "model/invoicerecords.h"
#include "model/prevwagedata.h"

#include "foundation/messagedialog.h"
#include "foundation/widgets/dialogkeys.h"
#include "foundation/widgets/onelineedit.h"
#include "foundation/widgets/screenfit.h"
#include "platform/cp1252.h"
#include "platform/fonttwins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "(area) number" and up to 13 more characters (an extension): the area
// code's digits may be left out, the number's may not; blanks stand for
// what is not typed, and the brackets, blank and dash stay in the text.
const QString kPhoneMask = QStringLiteral("(000) 999-9999xxxxxxxxxxxxx; ");

} // namespace

TWageReportSetup::TWageReportSetup(QWidget* parent) : TCPrinterSetup(parent, TRememberBoxes::No)
{
    setWindowTitle(QStringLiteral("Wage Report Setup"));
    // The dialog keeps the place the window system gives it.
    placeOnScreen = false;

    HeadingLabel = new QLabel(QStringLiteral("Print Prevailing Wage Report"), this);
    QFont heading(TwinFontFamily(QStringLiteral("Arial")));
    heading.setPixelSize(17);
    heading.setBold(true);
    HeadingLabel->setFont(heading);

    PrintJobMatchCb = AddOption("PrintJobMatchCb", QStringLiteral("Print OES Job Matching"));
    PrintFaqCb = AddOption("PrintFaqCb", QStringLiteral("Print Frequently Asked Questions"));
    PrintAboutQelCb = AddOption("PrintAboutQelCb", QStringLiteral("Print About Qel"));
    for (QCheckBox* box : AddedOptions())
        box->setEnabled(false);

    const auto edit = [this](const char* name) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    CompanyEdit = edit("CompanyEdit");
    AddressEdit = edit("AddressEdit");
    CityEdit = edit("CityEdit");
    StateEdit = edit("StateEdit");
    StateEdit->setMaxLength(2);
    StateEdit->setMaximumWidth(40);
    connect(StateEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = StateEdit->cursorPosition();
        StateEdit->setText(text.toUpper());
        StateEdit->setCursorPosition(cursor);
    });
    ZipEdit = edit("ZipEdit");
    PhoneEdit = edit("PhoneEdit");
    FaxEdit = edit("FaxEdit");
    for (QLineEdit* masked : {PhoneEdit, FaxEdit}) {
        masked->setInputMask(kPhoneMask);
        masked->setMaxLength(27);
    }
    EmailEdit = edit("EmailEdit");
    FNameEdit = edit("FNameEdit");
    LNameEdit = edit("LNameEdit");
    TitleEdit = edit("TitleEdit");
    Address2Edit = edit("Address2Edit");
    CountryEdit = edit("CountryEdit");
    CountryLabel = new QLabel(QStringLiteral("Country:"), this);
    InvNumEdit = edit("InvNumEdit");

    // Shown (and tabbed through) as an address is written.
    auto* contact = new QGroupBox(QStringLiteral("Bill To:"), this);
    auto* form = new QFormLayout(contact);
    const std::pair<QString, QLineEdit*> rows[] = {
        {QStringLiteral("First Name:"), FNameEdit}, {QStringLiteral("Last Name:"), LNameEdit},
        {QStringLiteral("Title:"), TitleEdit},      {QStringLiteral("Company:"), CompanyEdit},
        {QStringLiteral("Address:"), AddressEdit},  {QStringLiteral("Address 2:"), Address2Edit},
        {QStringLiteral("City:"), CityEdit},        {QStringLiteral("State:"), StateEdit},
        {QStringLiteral("ZIP:"), ZipEdit},          {QString(), CountryEdit},
        {QStringLiteral("Phone:"), PhoneEdit},      {QStringLiteral("Fax:"), FaxEdit},
        {QStringLiteral("E-Mail:"), EmailEdit},     {QStringLiteral("Invoice #:"), InvNumEdit},
    };
    // Tab runs as the dialog is laid out: the paper and the boxes (made by
    // the base dialogs, in the left column), the address (the right column),
    // then the row of buttons.
    QWidget* previous = Options().constLast();
    for (const auto& [label, field] : rows) {
        if (field == CountryEdit)
            form->addRow(CountryLabel, field);
        else
            form->addRow(label, field);
        setTabOrder(previous, field);
        previous = field;
        labelledFields_.append({field == CountryEdit ? CountryLabel->text() : label, field});
        // Lines pasted into a field join into one: the bill shows the field
        // on its line and the invoice record stays one line.
        if (field->inputMask().isEmpty())
            KeepOnOneLine(field);
    }
    // The heading, the boxes and the address need more room than a small
    // screen has: they scroll, and the printer, the paper and the buttons
    // stay in sight.
    body->removeWidget(OptionsGB);
    auto* details = new QWidget;
    auto* columns = new QHBoxLayout;
    columns->addWidget(OptionsGB, 0, Qt::AlignTop);
    columns->addWidget(contact, 1);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(HeadingLabel);
    detailsLayout->addLayout(columns);
    auto* scroll = new TFitScrollArea(details, this);
    scroll->setFrameShape(QFrame::NoFrame);
    body->addWidget(scroll, 1);

    for (QPushButton* button : {Button1, Button2, OkButton, BitBtn2})
        setTabOrder(previous, button), previous = button;

    // As large as the details need where the screen has room for them; on
    // a smaller screen the window is fitted to it as it opens, and scrolls.
    resize(QSize(640, 470).expandedTo(sizeHint()));

    // The remembered details; the phone and fax keep their empty mask
    // unless something was typed in them.
    const TWageReportMemory& memory = PrevWageSession().WageReportMemory;
    const std::pair<QLineEdit*, QString> texts[] = {
        {FNameEdit, memory.firstName}, {LNameEdit, memory.lastName}, {TitleEdit, memory.title},
        {CompanyEdit, memory.company}, {AddressEdit, memory.address}, {Address2Edit, memory.address2},
        {CityEdit, memory.city},       {StateEdit, memory.state},     {ZipEdit, memory.zip},
        {CountryEdit, memory.country}, {EmailEdit, memory.email},
    };
    for (const auto& [field, text] : texts)
        field->setText(text);
    if (!memory.phone.isEmpty())
        PhoneEdit->setText(memory.phone);
    if (!memory.fax.isEmpty())
        FaxEdit->setText(memory.fax);
    const std::array<QCheckBox*, 3> added = AddedOptions();
    for (size_t i = 0; i < added.size(); ++i)
        added[i]->setChecked(memory.options[i]);
    for (QCheckBox* box : {PrintJobMatchCb, PrintFaqCb, PrintDOTCb})
        box->setChecked(false);
    PrintDOTCb->setEnabled(false);
    // The contact details are what the user types here first.
    SetFirstFocus(*this, [this] { return QList<QWidget*>{FNameEdit}; });
}

std::array<QCheckBox*, 3> TWageReportSetup::AddedOptions() const
{
    return {PrintJobMatchCb, PrintFaqCb, PrintAboutQelCb};
}

void TWageReportSetup::done(int result)
{
    TWageReportMemory& memory = PrevWageSession().WageReportMemory;
    memory.firstName = FNameEdit->text();
    memory.lastName = LNameEdit->text();
    memory.title = TitleEdit->text();
    memory.company = CompanyEdit->text();
    memory.address = AddressEdit->text();
    memory.address2 = Address2Edit->text();
    memory.city = CityEdit->text();
    memory.state = StateEdit->text();
    memory.zip = ZipEdit->text();
    memory.country = CountryEdit->text();
    // As the field gives its text back without the blanks of the mask:
    // the form that puts the same text in again.
    memory.phone = PhoneEdit->text();
    memory.fax = FaxEdit->text();
    memory.email = EmailEdit->text();
    const std::array<QCheckBox*, 3> added = AddedOptions();
    for (size_t i = 0; i < added.size(); ++i)
        memory.options[i] = added[i]->isChecked();
    TCPrinterSetup::done(result);
}

void TWageReportSetup::accept()
{
    for (const auto& [label, field] : labelledFields_) {
        const QString refused = CharsNotInCp1252(field->text()).join(QString());
        if (refused.isEmpty())
            continue;
        QString name = label;
        name.chop(name.endsWith(QLatin1Char(':')) ? 1 : 0);
        MessageDialog(QString(),
                      QStringLiteral("The field \"") + name +
                          QStringLiteral("\" holds characters that the invoice files cannot hold: ") + refused +
                          QStringLiteral("\r\rPlease replace them."),
                      TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, mrOk, 0);
        field->setFocus();
        return;
    }
    TCPrinterSetup::accept();
}

void TWageReportSetup::keyPressEvent(QKeyEvent* event)
{
    // A focused button takes Enter itself; anywhere else it moves on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    TCPrinterSetup::keyPressEvent(event);
}

QString TWageReportSetup::WageRepRetStr(int id) const
{
    const bool hasAddress2 = !Address2Edit->text().isEmpty();
    const bool hasCountry = !CountryEdit->text().isEmpty();
    switch (id) {
    case 620: return CompanyEdit->text();
    case 621: return AddressEdit->text();
    case 622: return CityEdit->text();
    case 623: return StateEdit->text();
    case 624: return ZipEdit->text();
    case 625: return PhoneEdit->displayText();
    case 626: return FaxEdit->displayText();
    case 627: return EmailEdit->text();
    case 628: return FNameEdit->text();
    case 629: return LNameEdit->text();
    case 630: return TitleEdit->text();
    case 631: return InvNumEdit->text();
    // The rise of the address block for each optional line it holds, as
    // "-" and the number: "-0", "--50" or "--100".
    case 632: return QStringLiteral("-") + QString::number(-50 * (int(hasAddress2) + int(hasCountry)));
    case 633: return hasAddress2 ? QStringLiteral("T") : QStringLiteral("F");
    case 634: return Address2Edit->text();
    case 635: return hasCountry ? QStringLiteral("T") : QStringLiteral("F");
    case 636: return CountryEdit->text();
    default: return {};
    }
}

QStringList TWageReportSetup::InvoiceContactFields() const
{
    return {CompanyEdit->text(),      AddressEdit->text(),    CityEdit->text(),   StateEdit->text(),
            ZipEdit->text(),          PhoneEdit->displayText(), FaxEdit->displayText(), EmailEdit->text(),
            FNameEdit->text(),        LNameEdit->text(),      TitleEdit->text(),  Address2Edit->text(),
            CountryEdit->text()};
}
