// mkdoc: renders a readable HTML document into a PDF file (letter size), for
// the documents the program prints and attaches.
//   mkdoc <input.html> <output.pdf>

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkdoc <input.html> <output.pdf>\n");
        return 2;
    }
    QFile input(args[1]);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkdoc: cannot read %s\n", qPrintable(args[1]));
        return 2;
    }
    QTextDocument document;
    document.setHtml(QString::fromUtf8(input.readAll()));

    QPdfWriter writer(args[2]);
    writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
    writer.setCreator(QStringLiteral("Zentrimo"));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    // Without a page size of its own the document is laid out for the
    // writer's page and resolution, fonts at their point sizes.
    document.print(&writer);
    return 0;
}
