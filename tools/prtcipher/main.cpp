// prtcipher: turns our readable print templates into the enciphered form the
// report screens read, and back.
//
//   prtcipher encipher <plain.prt> <enciphered.prt>
//   prtcipher decipher <enciphered.prt> <plain.prt>
//
// The enciphered form holds only TAB, line ends, form feed and printable
// 7-bit characters; a template with any other byte is refused, naming where
// it is, rather than written in a form the engine would reject.

#include "report/templatecipher.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "prtcipher: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || (qstrcmp(argv[1], "encipher") != 0 && qstrcmp(argv[1], "decipher") != 0))
        return Fail(QStringLiteral("usage: prtcipher encipher|decipher <input> <output>"));
    const bool encipher = qstrcmp(argv[1], "encipher") == 0;
    const QString inName = QString::fromLocal8Bit(argv[2]);
    const QString outName = QString::fromLocal8Bit(argv[3]);

    QFile in(inName);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot open %1").arg(inName));
    const QByteArray input = in.readAll();

    QByteArray output;
    if (encipher) {
        qsizetype bad = -1;
        std::optional<QByteArray> file = EncipherTemplate(input, &bad);
        if (!file) {
            const int line = int(input.left(bad).count('\n')) + 1;
            return Fail(QStringLiteral("%1: byte %2 (value %3, line %4) cannot be enciphered; only TAB, line ends, "
                                       "form feed and printable 7-bit characters can")
                            .arg(inName)
                            .arg(bad)
                            .arg(bad < input.size() ? int(static_cast<unsigned char>(input[bad])) : -1)
                            .arg(line));
        }
        output = *file;
    } else {
        std::optional<QByteArray> plain = DecipherTemplate(input);
        if (!plain)
            return Fail(QStringLiteral("%1 is not a valid enciphered template").arg(inName));
        output = *plain;
    }

    QSaveFile out(outName);
    if (!out.open(QIODevice::WriteOnly) || out.write(output) != output.size() || !out.commit())
        return Fail(QStringLiteral("cannot write %1").arg(outName));
    return 0;
}
