#include "baseform.h"

#include "model/clipboardtext.h"
#include "model/datadate.h"
#include "mainform.h"
#include "pdfprint.h"

#include "areas/cities.h"
#include "areas/settingshub.h"
#include "foundation/datafiles.h"
#include "foundation/widgets/barwaitform.h"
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

namespace {

// Re-enables the main window however the print frame ends.
class MainWindowDisabled {
public:
    MainWindowDisabled()
    {
        if (MainForm)
            MainForm->setEnabled(false);
    }
    ~MainWindowDisabled()
    {
        if (MainForm)
            MainForm->setEnabled(true);
    }
};

} // namespace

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
    std::unique_ptr<QDialog> form(PrintFormClass(nullptr));
    PrintForm = form.get();
    struct ClearPrintForm {
        QDialog*& field;
        ~ClearPrintForm() { field = nullptr; }
    } clear{PrintForm};
    MainWindowDisabled disabled;
    InitPrintForm(PrintForm);
    ShowCurrentPrinter(PrintForm);
    if (PrintForm->exec() == QDialog::Accepted) {
        PrintForm->hide();
        RunPrintCommand([this] { CallReportPrinter(); });
        ReportPrinted();
    }
}

void TBaseForm::CallReportPrinter()
{
    PrintReportOnPrinter(ReportProc);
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

void TBaseForm::SendReports(bool ExportToPDFOnly, QStringList& Names, const QList<TEmailReport>& reports,
                            const TEmailFormClass& FormClass, const QStringList& storedDocuments)
{
    const QStringList stored = storedDocuments.isEmpty() ? QStringList{MethodologyFileName} : storedDocuments;
    const qsizetype firstStored = Names.size() - stored.size();
    // Reports made for a send or an export are the user's own temporary
    // files: the program folder keeps only the stored documents.
    const QString folder = UserTempFolder();
    if (folder.isEmpty())
        throw EMyException(QStringLiteral("No private temporary folder could be made for the reports."));
    ShowWaitForm(ExportToPDFOnly ? QStringLiteral("Generating Exports") : QStringLiteral("Creating E-Mail Attachments"),
                 this, false);
    QStringList files;
    QStringList written;
    try {
        UniqueFileNames(Names, folder);
        for (qsizetype i = 0; i < stored.size(); ++i)
            Names[firstStored + i] = stored[i];
        for (const TEmailReport& report : reports) {
            if (report.prepare)
                report.prepare();
            written << folder + Names[report.entry];
            WriteReportPDF(ReportProc, report.title, report.txtFileName, written.last());
            SetWaitProgress(report.progress, true);
        }
    } catch (...) {
        // The reports already written (and any part of the one that
        // failed) go with the send that will not happen.
        for (const QString& file : std::as_const(written))
            QFile::remove(file);
        HideWaitForm();
        throw;
    }
    HideWaitForm();
    for (qsizetype i = 0; i < Names.size(); ++i)
        files << (i < firstStored ? folder + Names[i] : DataPath(Names[i]));
    SendOrExportReports(files, FormClass, true, ExportToPDFOnly);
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
