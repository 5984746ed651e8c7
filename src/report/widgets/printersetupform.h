#pragma once
// The print dialog every screen prints through: it names the printer in
// use, lets the user choose another one and edit the personal report
// header. TAPrinterSetup adds the "Options:" box whose check boxes the
// screens' own print dialogs fill.

#include "foundation/widgets/basedialogform.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <span>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QVBoxLayout;

// What the panel says after "Printer:  ": the printer's name; for a
// printer that writes PDF, the file it writes to, or "PDF file" when none
// is set yet.
QString PrinterDisplayName(const QPrinter& printer);

class TPrinterSetupForm : public TBaseDialogForm {
    Q_OBJECT
public:
    explicit TPrinterSetupForm(QWidget* parent = nullptr);

    // The panel names the program's printer (Printer()), and the paper
    // list shows its paper.
    void ShowCurrentPrinter();

    // OK: the paper chosen goes to the printer. A printer that writes PDF
    // files and has none yet asks for the file first (in the user's
    // documents folder); cancelling that keeps the dialog open. An existing
    // file is replaced only when the user says so, unless they have just
    // chosen it in a file dialog of this print: "No" asks for another file
    // (cancelling that keeps the dialog open), "Cancel" prints nothing.
    void accept() override;

    QLabel* PrinterPanel;
    QComboBox* PaperCombo;  // "Pape&r:", the sizes the printer takes
    QPushButton* Button1;   // "Printer &Setup"
    QPushButton* Button2;   // "&Personalize"
    QPushButton* OkButton;
    QPushButton* BitBtn2;   // "Cancel"

public Q_SLOTS:
    void Button1Click();
    void Button2Click();

protected:
    // The desktop's printer dialog on the program's printer; true when the
    // user confirmed a choice. A printer without an output file gets one
    // proposed in the folder of PDF files (FileDialogStartFolder). Tests
    // replace it.
    virtual bool RunPrintSetupDialog();
    // The desktop's file dialog for the PDF file to print into, starting at
    // Suggested (in the folder of PDF files when the printer has no file
    // yet); empty when the user cancelled. Tests replace it.
    virtual QString AskForPrintFile(const QString& suggested);

    // Between the panel and the buttons; descendants put their boxes here.
    QVBoxLayout* body;

private:
    enum class TFileChoice { Print, StayOpen, PrintNothing };
    // Settles the PDF file to print into, with the user.
    TFileChoice ChoosePrintFile();
    // The file dialog's choice, with ".pdf" added to a name without an
    // extension. The dialog asks before it lets an existing file be chosen,
    // so the name chosen counts as confirmed.
    QString AskForPrintFileNamed(const QString& suggested);

    // The file the user confirmed in a file dialog of this print.
    QString confirmedFile_;
};

// A class of print dialog: makes a new dialog owned by Owner.
using TPrinterFormClass = std::function<TPrinterSetupForm*(QWidget* owner)>;

template <class Form>
TPrinterFormClass PrinterFormClassOf()
{
    return [](QWidget* owner) -> TPrinterSetupForm* { return new Form(owner); };
}

// OK is enabled only while a box that shows and can be used is ticked:
// otherwise the print would print nothing and say nothing. The screens
// enable and disable boxes after the dialog is made; it looks again when
// it shows.
class TAPrinterSetup : public TPrinterSetupForm {
    Q_OBJECT
public:
    explicit TAPrinterSetup(QWidget* parent = nullptr);

    // The option boxes in the order the group holds them, hidden ones too.
    const QList<QCheckBox*>& Options() const { return options_; }
    // Each box takes the next value as its ticked state / gives its state
    // to the next element. The values must cover every box: fewer is a
    // design error and raises std::logic_error before anything changes.
    void Init(std::span<const bool> chk);
    void Save(std::span<bool> chk) const;

    // What the user chose to print: the object names of the boxes ticked,
    // in the group's order. A hidden box is never chosen; a disabled one
    // is when it is ticked (the dialog's fixed part of a report).
    QStringList ChosenReports() const;

    QGroupBox* OptionsGB;

protected:
    // Adds the next box of the group.
    QCheckBox* AddOption(const char* name, const QString& caption, bool checked = false);
    // For a dialog that always prints something of its own besides its
    // boxes: OK then stays enabled with no box ticked.
    void LeaveOkEnabled();

    void showEvent(QShowEvent* event) override;

private:
    void CheckCovers(size_t count) const;
    void EnableOkWhenSomethingPrints();

    QList<QCheckBox*> options_;
    QVBoxLayout* optionsLayout_;
    bool okNeedsABox_ = true;
};
