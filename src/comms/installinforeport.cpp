/*
 * Builds the installation report as a QTextDocument. NewInstallInfoTemplate lays out labels with
 * placeholders, FillReportTemplate replaces them with the texts from ReportFacts and the programs
 * table, and AppendLogFileLinks, AddInstallVersions and AddPLVersion each add a section at the
 * document's end, so the order they are called in is the report's order. Measures are written in
 * twips and converted to layout pixels. Printing and the PDF work on a clone with a changed wrap
 * mode, so the document on screen keeps its own layout.
 */
#include "installinforeport.h"

#include "installinfo.h"
#include "systemdiagnostics.h"
#include "updatecheck.h"

#include "foundation/pdffile.h"
#include "foundation/settingskeys.h"
#include "foundation/systemservices.h"
#include "platform/exceptions.h"
#include "platform/fonttwins.h"
#include "platform/pathcase.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <array>

namespace {

struct TTemplateLine {
    const char* label;
    const char* placeholder;
};

// ReportFacts pairs row i with the i-th text of its list, so a row added here needs a text at the
// same place there.
const std::array<TTemplateLine, 10> kUpperBlock{{
    {"QEL Account Number:", "<account>"},
    {"Account Name:", "<name>"},
    {"Operating System:", "<os>"},
    {"System Type:", "<systype>"},
    {"System Memory (RAM):", "<ram>"},
    {"Installation Media Type:", "<locationtype>"},
    {"Installation Media Space:", "<diskspace>"},
    {"Administrator Account:", "<admin>"},
    {"Running As Administrator:", "<running>"},
    {"BIOS Version, Date:", "<bios>"},
}};

const QString kOmbrantsPlaceholder = QStringLiteral("<ombrants>");

// The layout measures in pixels of 1/96 inch (scaled to the printer's
// resolution when it prints); the report's measures are in twips, 1/1440
// inch.
constexpr double kTwipsPerPixel = 1440.0 / 96.0;

// Twips are divided by 15 (1440 / 96): a stop at 2615 twips sits at about 174.3 pixels, and the
// fixed line height of 340 twips is about 22.7 pixels.
QTextBlockFormat BlockWithTabs(std::initializer_list<int> tabTwips)
{
    QTextBlockFormat format;
    QList<QTextOption::Tab> tabs;
    for (int twips : tabTwips)
        tabs << QTextOption::Tab(twips / kTwipsPerPixel, QTextOption::LeftTab);
    format.setTabPositions(tabs);
    format.setLineHeight(340 / kTwipsPerPixel, QTextBlockFormat::FixedHeight);
    return format;
}

QTextBlockFormat UpperBlockFormat()
{
    // Labels start at the margin; their values follow the tab to the first stop.
    return BlockWithTabs({2615, 3815});
}

QTextBlockFormat TableFormat()
{
    // Four columns, at the margin and at the three stops, match the four tab-separated cells of
    // the programs table's heading and lines.
    return BlockWithTabs({4820, 6661, 7937});
}

QFont ReportFont()
{
    QFont font(TwinFontFamily(QStringLiteral("Arial")));
    font.setPointSizeF(10);
    return font;
}

QTextCharFormat Plain()
{
    QTextCharFormat format;
    format.setFont(ReportFont());
    return format;
}

QTextCharFormat Bold()
{
    QTextCharFormat format = Plain();
    format.setFontWeight(QFont::Bold);
    return format;
}

QTextCharFormat Heading()
{
    QTextCharFormat format = Bold();
    format.setFontUnderline(true);
    return format;
}

QTextCharFormat LinkTo(const QString& path)
{
    QTextCharFormat format = Plain();
    format.setAnchor(true);
    // The link target is the file's local path as a file URL, not the bare path.
    format.setAnchorHref(QUrl::fromLocalFile(path).toString());
    format.setForeground(Qt::blue);
    format.setFontUnderline(true);
    return format;
}

QTextCursor AtEnd(QTextDocument& document)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

// A size that could not be read is said to be unknown, never shown as 0.
QString SizeText(int64_t bytes, QString (*format)(int64_t))
{
    return bytes < 0 ? QStringLiteral("unknown") : format(bytes);
}

QString YesNo(bool yes)
{
    return yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

// A program of the data library with its version, or the text for a
// missing one.
struct TLibraryProgram {
    QString path;
    QString version;
};

// An empty location skips the lookup. A missing or non-regular file puts the "missing" text in the
// path and leaves the version empty, so the line shows that text and a tab.
TLibraryProgram LibraryProgram(const QString& location, const QString& relative, const QString& missing)
{
    if (!location.isEmpty()) {
        const QString path = ResolveBelow(location, relative);
        if (QFileInfo(path).isFile())
            return {path, VersionText(path)};
    }
    return {missing, QString()};
}

} // namespace

QList<TReportFact> ReportFacts(const QString& acctNum, const QString& acctName, const QString& programFolder)
{
    // The three drive facts measure the volume that holds programFolder.
    const QStringList texts{
        acctNum,
        acctName,
        WindowsVersionText(),
        SystemTypeText(),
        QStringLiteral("Total: ") + SizeText(TotalRam(), ByteSizeText) + QStringLiteral(",  Available: ") +
            SizeText(AvailableRam(), ByteSizeText),
        DriveTypeText(programFolder),
        QStringLiteral("Total: ") + SizeText(DriveTotalBytes(programFolder), MegabytesText) +
            QStringLiteral(", Available: ") + SizeText(DriveFreeBytes(programFolder), MegabytesText),
        YesNo(IsAdmin()),
        YesNo(IsUserAdmin()),
        BiosText(),
    };
    QList<TReportFact> facts;
    for (size_t i = 0; i < kUpperBlock.size(); ++i)
        facts << TReportFact{QLatin1String(kUpperBlock[i].label), QLatin1String(kUpperBlock[i].placeholder), texts[i]};
    return facts;
}

std::unique_ptr<QTextDocument> NewInstallInfoTemplate()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(ReportFont());
    QTextCursor cursor(document.get());
    // A new document already holds one block, so the first label row sets that block's format and
    // each later row inserts a block of its own.
    cursor.setBlockFormat(UpperBlockFormat());
    for (size_t i = 0; i < kUpperBlock.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(UpperBlockFormat());
        cursor.insertText(QLatin1String(kUpperBlock[i].label), Bold());
        cursor.insertText(QLatin1Char('\t') + QLatin1String(kUpperBlock[i].placeholder), Plain());
    }
    // The empty line between the upper block and the programs table.
    cursor.insertBlock(UpperBlockFormat(), Plain());
    cursor.insertBlock(TableFormat(), Heading());
    cursor.insertText(QStringLiteral("Installed Ombrants\tData Date\tVersion\tLocation"), Heading());
    cursor.insertBlock(TableFormat(), Plain());
    cursor.insertText(kOmbrantsPlaceholder, Plain());
    // The empty line that the parts added at the end follow.
    cursor.insertBlock(TableFormat(), Plain());
    // The last, empty block: AppendLogFileLinks writes into it without inserting a block first.
    cursor.insertBlock(TableFormat(), Plain());
    return document;
}

void FillReportTemplate(QTextDocument& document, const QList<TReportFact>& facts, const QString& ombrants)
{
    const auto replaceFirst = [&document](const QString& placeholder, const QString& text) {
        // Searches from the document's start and replaces only the first match; a placeholder not
        // found is skipped with no error.
        QTextCursor found = document.find(placeholder, 0, QTextDocument::FindCaseSensitively);
        if (!found.isNull())
            found.insertText(text);
    };
    for (const TReportFact& fact : facts)
        replaceFirst(fact.placeholder, fact.text);
    // Each "\n" in the table becomes a new block in the current table format, so every program
    // line lines up on the table's tab stops.
    replaceFirst(kOmbrantsPlaceholder, ombrants);
}

void AppendLogFileLinks(QTextDocument& document, const TLogFiles& logFiles)
{
    // No log files means no heading either, so the section is left out entirely.
    if (logFiles.IsEmpty())
        return;
    QTextCursor cursor = AtEnd(document);
    cursor.insertText(QStringLiteral("Installation Log Files"), Heading());
    cursor.insertBlock(TableFormat(), Plain());
    for (qsizetype i = 0; i < logFiles.Count(); ++i) {
        cursor.insertText(logFiles.Name(i), LinkTo(logFiles.Path(i)));
        // Each entry is followed by a new plain block, so the section ends with an empty line for
        // the next section.
        cursor.insertBlock(TableFormat(), Plain());
    }
}

void AddInstallVersions(QTextDocument& document)
{
    QTextCursor cursor = AtEnd(document);
    // Starts with a new block, so its heading follows the empty line the previous section left.
    cursor.insertBlock(TableFormat(), Heading());
    cursor.insertText(QStringLiteral("Existing Installation Versions"), Heading());
    // The tab puts "Version" at the first table stop, above the version column.
    cursor.insertText(QStringLiteral("\t"), Bold());
    cursor.insertText(QStringLiteral("Version"), Heading());
    cursor.insertBlock(TableFormat(), Plain());
    cursor.insertText(QStringLiteral("(none found)"), Plain());
    cursor.insertBlock(TableFormat(), Plain());
}

void AddPLVersion(QTextDocument& document)
{
    QTextCursor cursor = AtEnd(document);
    cursor.insertBlock(TableFormat(), Heading());
    cursor.insertText(QStringLiteral("Duvizazo Raveriv Version"), Heading());
    const QString folder = RecordedFolder(Setting::Location);
    // The launcher is looked up at the top of the recorded folder "Location" and the updater below
    // its "PL/" folder.
    const TLibraryProgram launcher = LibraryProgram(folder, kLibraryLauncherName, QStringLiteral("(PL not found)"));
    const TLibraryProgram updater = LibraryProgram(folder, QStringLiteral("PL/") + kUpdaterFileName,
                                                   QStringLiteral("(QelUpdate not found)"));
    for (const TLibraryProgram& program : {launcher, updater}) {
        cursor.insertBlock(TableFormat(), Plain());
        cursor.insertText(program.path + QLatin1Char('\t') + program.version, Plain());
    }
}

void PrintInstallInfoReport(const QTextDocument& document, QPagedPaintDevice* printer)
{
    // The view shows every line whole and scrolls; on paper a long folder
    // breaks where it must.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    QTextOption wrapping = copy->defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy->setDefaultTextOption(wrapping);
    copy->print(printer);
}

void WriteInstallInfoPdf(const QTextDocument& document, const QString& fileName)
{
    TPdfFile pdf;
    QPdfWriter& writer = pdf.Writer();
    // The page size is set before printing because the clone is laid out to the writer's page.
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setTitle(QStringLiteral("Ombrant Installation Information"));
    writer.setCreator(QGuiApplication::applicationDisplayName());
    PrintInstallInfoReport(document, &writer);
    // The PDF is written only after the whole document has printed on the writer.
    pdf.Save(fileName);
}
