/*
 * Writes a report as a PDF through the QPdfWriter held by file_, painting at 96 pixels per inch.
 * StartPage sets each page's size and orientation, begins the painter with the document
 * information on the first page and opens a new page on later ones. EndDocument ends the painter
 * once, and SaveToFile ends the document before file_ saves it.
 */
#include "report/pdfoutput.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include <algorithm>
#include <cmath>

namespace {

int PixelsOfInches(double inches)
{
    // The default floating-point rounding is to nearest, ties to even.
    return int(std::nearbyint(inches * TPdfOutput::kResolution));
}

QString Escaped(const QString& text)
{
    // Escapes &, <, > and quotes so the values cannot break the packet's XML.
    return text.toHtmlEscaped();
}

QByteArray XmpMetadata(const TPdfDocumentInfo& info)
{
    const QString xmp =
        QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "  <rdf:Description rdf:about=\"\"\n"
                       "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                       "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
                       "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                       "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
                       "   <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
                       "   <xmp:CreatorTool>%3</xmp:CreatorTool>\n"
                       "   <pdf:Producer>%4</pdf:Producer>\n"
                       "  </rdf:Description>\n"
                       " </rdf:RDF>\n"
                       "</x:xmpmeta>\n"
                       "<?xpacket end=\"w\"?>")
            .arg(Escaped(info.title), Escaped(info.author), Escaped(info.creator), Escaped(info.producer));
    return xmp.toUtf8();
}

} // namespace

void SetPdfDocumentInfo(QPdfWriter& writer, const TPdfDocumentInfo& info)
{
    writer.setTitle(info.title);
    writer.setCreator(info.creator);
    // Author and producer reach the document only through this XMP packet.
    writer.setDocumentXmpMetadata(XmpMetadata(info));
}

QSize PdfPagePixelSize(bool landscape, double widthInches, double heightInches)
{
    const QSize portrait(PixelsOfInches(widthInches), PixelsOfInches(heightInches));
    // The inches are given for portrait; landscape swaps the sides.
    return landscape ? portrait.transposed() : portrait;
}

TPdfOutput::TPdfOutput()
{
    file_.Writer().setResolution(kResolution);
}

TPdfOutput::~TPdfOutput()
{
    // A run that failed half way leaves the document unfinished; nothing of
    // it reaches a file.
    if (painter_.isActive())
        painter_.end();
}

void TPdfOutput::SetPageLayout(int width, int height)
{
    // Page sizes are in pixels at 96 per inch; PDF measures in points.
    const double pointsPerPixel = 72.0 / kResolution;
    // The size is given portrait, shorter side first, and the orientation turns it: 1056 x 816
    // pixels become 612 x 792 points, landscape.
    const QSizeF portrait(std::min(width, height) * pointsPerPixel, std::max(width, height) * pointsPerPixel);
    const QPageSize size(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    const auto orientation = width > height ? QPageLayout::Landscape : QPageLayout::Portrait;
    // No margins: the canvas covers the whole page, as the layout expects.
    file_.Writer().setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
}

TReportCanvas& TPdfOutput::StartPage(int width, int height)
{
    SetPageLayout(width, height);
    if (!painter_.isActive()) {
        // The document information is set once, before the first page begins painting.
        SetPdfDocumentInfo(file_.Writer(), info_);
        painter_.begin(&file_.Writer());
        canvas_ = std::make_unique<TQPainterCanvas>(painter_);
    } else {
        // SetPageLayout ran before newPage, so the new page takes the size just set.
        file_.Writer().newPage();
    }
    ++pageCount_;
    return *canvas_;
}

void TPdfOutput::EndDocument()
{
    // ended_ makes a second call harmless, as when SaveToFile follows EndDocument.
    if (ended_)
        return;
    painter_.end();
    ended_ = true;
}

void TPdfOutput::SaveToFile(const QString& fileName)
{
    EndDocument();
    file_.Save(fileName);
}
