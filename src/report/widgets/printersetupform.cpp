#include "printersetupform.h"

#include "customreportform.h"
#include "report/print/reportprinter.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

QString PrinterDisplayName(const QPrinter& printer)
{
    if (!printer.printerName().isEmpty())
        return printer.printerName();
    if (!printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return QStringLiteral("PDF file");
}

TPrinterSetupForm::TPrinterSetupForm(QWidget* parent) : TBaseDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Print Report"));
    PrinterPanel = new QLabel(this);
    PrinterPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PrinterPanel->setMinimumHeight(24);
    PrinterPanel->setMargin(3);

    Button1 = new QPushButton(QStringLiteral("Printer &Setup"), this);
    Button2 = new QPushButton(QStringLiteral("&Personalize"), this);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    OkButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button1, Button2, OkButton, BitBtn2})
        buttons->addWidget(button);

    body = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PrinterPanel);
    layout->addLayout(body);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(349, 110);
    OkButton->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TPrinterSetupForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPrinterSetupForm::Button2Click);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TPrinterSetupForm::ShowCurrentPrinter()
{
    PrinterPanel->setText(QStringLiteral("Printer:  ") + PrinterDisplayName(Printer()));
}

bool TPrinterSetupForm::RunPrintSetupDialog()
{
    QPrintDialog dialog(&Printer(), this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    return dialog.exec() == QDialog::Accepted;
}

void TPrinterSetupForm::Button1Click()
{
    RunPrintSetupDialog();
    ShowCurrentPrinter();
}

void TPrinterSetupForm::Button2Click()
{
    PersonalizeReport(this);
}

TAPrinterSetup::TAPrinterSetup(QWidget* parent) : TPrinterSetupForm(parent)
{
    OptionsGB = new QGroupBox(QStringLiteral("Options:"), this);
    optionsLayout_ = new QVBoxLayout(OptionsGB);
    body->addWidget(OptionsGB);
}

QCheckBox* TAPrinterSetup::AddOption(const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, OptionsGB);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    optionsLayout_->addWidget(box);
    options_.append(box);
    return box;
}

void TAPrinterSetup::CheckCovers(size_t count) const
{
    if (count < size_t(options_.size()))
        throw std::logic_error("print options: fewer values than check boxes");
}

void TAPrinterSetup::Init(std::span<const bool> chk)
{
    CheckCovers(chk.size());
    for (qsizetype i = 0; i < options_.size(); ++i)
        options_[i]->setChecked(chk[size_t(i)]);
}

void TAPrinterSetup::Save(std::span<bool> chk) const
{
    CheckCovers(chk.size());
    for (qsizetype i = 0; i < options_.size(); ++i)
        chk[size_t(i)] = options_[i]->isChecked();
}
