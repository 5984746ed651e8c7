/*
 * Builds and reads the multi-page table report used by the output tests. TableTemplate and
 * AnswerTable drive a TReportProcessor, ExpectedTablePages builds the lines each page should show,
 * and PdfPagesText turns a produced PDF into the same text form. A test can therefore compare
 * PdfPagesText with PagesText of the expected pages as two plain strings.
 */
#include "tablereport.h"

#include "pagepixels.h"

#include <QFile>

QByteArray TableTemplate()
{
    return "{HEADER}{FONTNAME(Arial)}{FONT(14B)}{MARGINS(300,300,300,0)}{ALIGN(C)}<1>\r\n"
           "{ENDHEADER}{FOOTER}{FONTNAME(Arial)}{FONT(9)}{MARGINS(300,300,300,0)}{ALIGN(C)}"
           "{YPOS(<500>)}Page {PAGENUM} of {TOTPAGES}\r\n"
           "{ENDFOOTER}{FONTNAME(Times New Roman)}{FONT(10)}{MARGINS(300,500,300,400)}{|}\r\n"
           "{LOOP(10)}Row <11> of the table\r\n"
           "{ENDLOOP} End of report\r\n";
}

void AnswerTable(TReportProcessor& proc, const QString& title, int rows)
{
    proc.OnVariable = [title, rows](TReportProcessor& sender, const TVariable& v, QString& retStr) {
        // Outside any loop the row is 0; inside, it is the counter of the current loop level.
        const int row = v.loopLevel > 0 ? v.loopIdx[size_t(v.loopLevel - 1)] : 0;
        switch (v.id) {
        case 1: retStr = title; break;
        // With rows 3, counters 1 to 3 answer T and counter 4 answers F.
        case 10: retStr = BoolToTF(row <= rows); break;
        case 11: retStr = QString::number(row); break;
        case 500: retStr = QString::number(sender.RpcPageHeight() - 200); break;
        default: break;
        }
    };
}

QList<QStringList> ExpectedTablePages(const QString& title, int rows, int rowsPerPage)
{
    QStringList body;
    for (int row = 1; row <= rows; ++row)
        body << QStringLiteral("Row %1 of the table").arg(row);
    body << QStringLiteral("End of report");
    // This is ceiling division. For example, 5 rows at 4 per page make 6 body lines, and (6+3)/4 =
    // 2 pages; the second page holds row 5 and "End of report".
    const qsizetype count = (body.size() + rowsPerPage - 1) / rowsPerPage;
    QList<QStringList> pages;
    for (qsizetype i = 0; i < count; ++i) {
        pages << (QStringList{title} + body.mid(i * rowsPerPage, rowsPerPage) +
                  QStringList{QStringLiteral("Page %1 of %2").arg(i + 1).arg(count)});
    }
    return pages;
}

QString PdfPagesText(const QString& pdfFile)
{
    const QString text =
        ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    QList<QStringList> pages;
    // Splitting on form feeds can leave an empty piece after the last page. The isEmpty check
    // drops it, just as blank lines are dropped within a page.
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        }
        if (!lines.isEmpty())
            pages << lines;
    }
    return PagesText(pages);
}

QString PagesText(const QList<QStringList>& pages)
{
    QString text;
    for (const QStringList& page : pages)
        text += page.join(QLatin1Char('\n')) + QStringLiteral("\n\f\n");
    return text;
}

QString WriteTemplate(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    // If the file cannot be opened nothing is written, but the path is still returned.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}
