#include "baseform.h"

#include "model/clipboardtext.h"
#include "model/datadate.h"
#include "model/reportmailmemory.h"
#include "mainform.h"
#include "pdfprint.h"

#include "areas/cities.h"
#include "areas/settingshub.h"
#include "foundation/busyguard.h"
#include "foundation/datafiles.h"
#include "foundation/widgets/barwaitform.h"
#include "foundation/widgets/modalwindow.h"
#include "platform/userfolders.h"
#include "areas/mardodata.h"
#include "comms/accountidentity.h"
#include "report/personalheader.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

TBaseForm::TBaseForm(QWidget* parent) : TChildForm(parent)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    ReportProc = CreateReportProcessor(*this);
    PrintFormClass = PrinterSetupFormClass();
}

TBaseForm::~TBaseForm()
{
    FreeReportProcessor(ReportProc);
}

void TBaseForm::PrintScreen()
{
    if (!PrintFormClass)
        return;
    // The screen works from the dialog to the end of the print: nothing
    // replaces it meanwhile, and the main window takes no input.
    const TBusyGuard working(TBusyGuard::DisableMainWindow);
    std::unique_ptr<QDialog> form(PrintFormClass(nullptr));
    PrintForm = form.get();
    struct ClearPrintForm {
        QDialog*& field;
        ~ClearPrintForm() { field = nullptr; }
    } clear{PrintForm};
    InitPrintForm(PrintForm);
    ShowCurrentPrinter(PrintForm);
    if (RunModal(*PrintForm) == QDialog::Accepted) {
        const QStringList chosen = ChosenReports(PrintForm);
        PrintForm->hide();
        RunPrintCommand([this, &chosen] { CallReportPrinter(chosen); });
        ReportPrinted();
    }
}

void TBaseForm::CallReportPrinter(const QStringList& chosen)
{
    for (const TScreenReport& report : ReportsToPrint(Reports().reports, chosen))
        PrintOneReport(report);
}

void TBaseForm::PrintOneReport(const TScreenReport& report)
{
    if (report.print) {
        report.print(report.printTitle);
    } else if (!report.storedDocument.isEmpty()) {
        PrintBasePDF(DataPath(report.storedDocument));
    } else {
        PrepareTemplate(report);
        PrintTemplateReport(report);
    }
}

void TBaseForm::PrepareTemplate(const TScreenReport& report)
{
    ReportProc->Orientation = report.orientation;
    if (report.prepare)
        report.prepare();
}

void TBaseForm::PrintTemplateReport(const TScreenReport& report)
{
    CallPrintInit(report.printTitle, report.txtFileName, true, report.countPages);
}

void TBaseForm::WriteTemplateReport(const TScreenReport& report, const QString& pdfFile)
{
    WriteReportPDF(ReportProc, report.pdfTitle, report.txtFileName, pdfFile);
}

QString TBaseForm::ClipboardGetStr(int, int, bool&, bool& done)
{
    done = true;
    return {};
}

void TBaseForm::CopyToClipboard(QChar separator, const QList<uint8_t>& ClipboardColWidths)
{
    const std::optional<TAccountIdentity> identity = AccountIdentity();
    const QStringList lines = ClipboardLines(
        separator, ClipboardColWidths,
        [this](int col, int row, bool& newRow, bool& done) { return ClipboardGetStr(col, row, newRow, done); },
        QDate::currentDate(), DataDate(),
        identity ? std::optional<QString>(identity->accountNumber) : std::nullopt);
    QApplication::clipboard()->setText(ClipboardText(lines));
}

void TBaseForm::CallPrintInit(const QString& pTitle, const QString& pTxtFileName, bool pEndPrintJob,
                              bool pCalcTotalPages)
{
    PrintTemplate(ReportProc, pTitle, pTxtFileName, pEndPrintJob, pCalcTotalPages);
}

QString TBaseForm::ReportVariableText(int id, const QString& name)
{
    switch (id) {
    case 200: return QStringLiteral("Zentrimo");
    case 500: return QString::number(ReportBottomPage(ReportProc));
    case 800: return ReportWritesPDF(ReportProc) ? QStringLiteral("Arial Narrow") : QStringLiteral("Times New Roman");
    case 996: return QLocale::c().toString(DataDate(), QStringLiteral("yyyy"));
    case 997: {
        const std::optional<TAccountIdentity> identity = AccountIdentity();
        const QString account = identity ? identity->accountNumber : QString();
        // "NB997", as the templates test the contact block's fields: whether
        // there is an account number, so its label prints only with it.
        if (name == QLatin1String("NB"))
            return BoolToTF(!account.isEmpty());
        return account;
    }
    case 998: return ReportDateTimeText(QDateTime::currentDateTime());
    case 999: return LongDateText(DataDate());
    default: {
        // The contact block is what the user typed: it prints as typed.
        const TPersonalVariableAnswer answer = PersonalHeaderVariable(id, name);
        return answer.literal ? LiteralText(answer.text) : answer.text;
    }
    }
}

QString TBaseForm::ReportProcVariable(const TVariable& v)
{
    return ReportVariableText(v.id, QString::fromLatin1(v.name));
}

QString TBaseForm::AbrevCity(const TCityDataRec& cRec, int maxLen, const QFontMetrics* canvas)
{
    if (canvas)
        return AbbreviateCityName(cRec, maxLen, [canvas](const QString& text) { return canvas->horizontalAdvance(text); });
    const int pixels = maxLen == 0 ? 0 : ReportUnitsToPixelsX(ReportProc, maxLen);
    return AbbreviateCityName(cRec, pixels, [this](const QString& text) { return ReportTextWidth(ReportProc, text); });
}

void TBaseForm::PrintBasePDF(const QString& fileName)
{
    // On the printer (or into the print file) the user chose for the reports.
    PrintPdfDocument(fileName, QFileInfo(fileName).fileName());
}

void TBaseForm::SendEmail(bool ExportToPDFOnly)
{
    SendReports(ExportToPDFOnly, Reports());
}

void TBaseForm::SendReports(bool ExportToPDFOnly, const TScreenReports& reports)
{
    // The attached reports by their boxes' tags.
    QList<const TScreenReport*> attached;
    for (const TScreenReport& report : reports.reports) {
        const int tag = report.attachment.tag;
        if (tag < 0)
            continue;
        if (attached.size() <= tag)
            attached.resize(tag + 1);
        attached[tag] = &report;
    }
    if (attached.isEmpty())
        return;
    if (attached.contains(nullptr))
        throw std::logic_error("a screen's attachment boxes are numbered from 0 without a gap");
    const auto written = [](const TScreenReport* report) { return report->storedDocument.isEmpty(); };
    const qsizetype toWrite = std::count_if(attached.cbegin(), attached.cend(), written);

    // The screen works until the reports are sent or saved: nothing
    // replaces it meanwhile.
    const TBusyGuard working;
    TReportMailMemory& memory = ReportMailMemory(reports.emailCaption);
    if (memory.names.isEmpty())
        for (const TScreenReport* report : std::as_const(attached))
            memory.names << report->attachment.file;
    // Reports made for a send or an export are the user's own temporary
    // files: the program folder keeps only the stored documents.
    const QString folder = UserTempFolder();
    if (folder.isEmpty())
        throw EMyException(QStringLiteral("No private temporary folder could be made for the reports."));
    // While the progress window lets events through, the main window takes
    // no input: its menus would start other work on the screen, or free
    // what the reports are written from.
    std::optional<TBusyGuard> writing(std::in_place, TBusyGuard::DisableMainWindow);
    ShowWaitForm(ExportToPDFOnly ? QStringLiteral("Generating Exports") : QStringLiteral("Creating E-Mail Attachments"),
                 this, false);
    QStringList files(attached.size());
    QStringList writtenFiles;
    try {
        for (qsizetype tag = 0; tag < attached.size(); ++tag)
            if (written(attached[tag]))
                UniqueFileName(memory.names[tag], folder);
        int done = 0;
        for (qsizetype tag = 0; tag < attached.size(); ++tag) {
            const TScreenReport& report = *attached[tag];
            if (!written(&report)) {
                files[tag] = DataPath(report.storedDocument);
                continue;
            }
            ++done;
            if (!report.available)
                continue;
            PrepareTemplate(report);
            files[tag] = folder + memory.names[tag];
            writtenFiles << files[tag];
            WriteTemplateReport(report, files[tag]);
            SetWaitProgress(int(std::lround(100.0 * done / toWrite)), true);
        }
    } catch (...) {
        // The reports already written (and any part of the one that
        // failed) go with the send that will not happen.
        for (const QString& file : std::as_const(writtenFiles))
            QFile::remove(file);
        HideWaitForm();
        throw;
    }
    HideWaitForm();
    writing.reset();
    TReportEmailSetup form{reports.emailCaption, {}, &memory.checks};
    for (const TScreenReport* report : std::as_const(attached))
        form.boxes << TAttachmentBoxSetup{report->attachment.name, report->attachment.caption};
    SendOrExportReports(files, ReportEmailFormClass(form), true, ExportToPDFOnly);
}

QString AbbreviateCityName(const TCityDataRec& cRec, int maxLen, const std::function<int(const QString&)>& textWidth)
{
    const TCities& cities = *MardoData->cities;
    QString result = cities.FullAreaNamePtr(&cRec, false);
    const auto fits = [&] { return textWidth(result) <= maxLen; };
    if (maxLen == 0 || fits())
        return result;

    // The own name without what follows its comma, and the parent area short.
    QString name = cRec.city.Text();
    const qsizetype ownComma = name.indexOf(QLatin1Char(','));
    if (ownComma >= 0)
        name.truncate(ownComma);
    result = name;
    cities.AddParentAreaStr(&cRec, true, result);
    if (fits())
        return result;

    // Positions count from 1: "..." replaces the three characters before
    // the first comma (without a comma, the three before the last
    // character, which stays), then the characters before "..." go one by
    // one, from the right.
    const qsizetype comma = result.indexOf(QLatin1Char(','));
    qsizetype p = comma < 0 ? result.size() : comma + 1;
    if (p - 1 <= 3)
        return result;
    p -= 3;
    result.remove(p - 1, 3);
    result.insert(p - 1, QStringLiteral("..."));
    if (fits())
        return result;
    while (p > 4) {
        --p;
        result.remove(p - 1, 1);
        if (fits())
            break;
    }
    return result;
}

QString ReportDateTimeText(const QDateTime& when)
{
    return QLocale::c().toString(when, QStringLiteral("MMMM dd, yyyy  h:mm ap"));
}
