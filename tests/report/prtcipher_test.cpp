// The template encipherer as a program, and the build step that enciphers
// our templates with it.

#include "reportfixture.h"

#include "report/templatecipher.h"
#include "support/testfolder.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing sample fails the comparisons
// below rather than in this helper.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tool's exit code and everything it wrote to standard error.
struct ToolResult {
    int exitCode;
    QString errors;
};

ToolResult RunTool(const QStringList& args)
{
    QProcess p;
    // PRTCIPHER is the tool's path, supplied as a macro. The process gets up to a minute, and the
    // exit code is taken whether or not it finished in time.
    p.start(QStringLiteral(PRTCIPHER), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(PrtCipher, TheBuildStepEnciphersOurTemplatesForTheEngine)
{
    const QByteArray plain = ReadFile(QStringLiteral(SAMPLE_PLAIN));
    ASSERT_TRUE(plain.contains("\r\n")) << "templates keep CR LF line ends";
    // The enciphered sample must decipher to the plain one byte for byte.
    EXPECT_EQ(DecipherTemplate(ReadFile(QStringLiteral(SAMPLE_ENCIPHERED))), plain);

    ReportBench bench;
    bench.answers[1] = QStringLiteral("report");
    // The engine is handed the enciphered file by name, and the expected texts are those of the
    // plain sample.
    bench.proc.Encrypted = true;
    bench.proc.TxtFileName = QStringLiteral(SAMPLE_ENCIPHERED);
    bench.proc.PreviewReport(bench.canvas, 0, 0, 2550, 3300, TPrintDestination::pdOther);
    // The first line's FONTNAME starts the page while the font is still
    // 10 points: baseline 300 + 42. Centred: the line ends at 300 + 6 x 30 +
    // 17 + 6 x 30 = 677 in 12-point bold, so it starts at 300 + (2250 - 677) / 2.
    EXPECT_EQ(bench.canvas.Texts(), (QStringList{"1086,342 \"Sample report\"", "300,392 \"Name\"",
                                                 "600,392 \"Value\""}));
}

TEST(PrtCipher, EnciphersDeciphersAndRefusesWhatCannotBeEnciphered)
{
    TestFolder folder;
    const QString plain = folder.WriteFile(QStringLiteral("a.prt"), QByteArrayLiteral("Hi\tthere\r\n"));
    const QString secret = folder.PathOf(QStringLiteral("b.prt"));
    const QString back = folder.PathOf(QStringLiteral("c.prt"));
    // The round trip through both commands must give back the original bytes, tab and CR LF
    // included.
    EXPECT_EQ(RunTool({QStringLiteral("encipher"), plain, secret}).exitCode, 0);
    EXPECT_EQ(RunTool({QStringLiteral("decipher"), secret, back}).exitCode, 0);
    EXPECT_EQ(ReadFile(back), QByteArrayLiteral("Hi\tthere\r\n"));

    const QString accented = folder.WriteFile(QStringLiteral("d.prt"), QByteArrayLiteral("ok\r\ncaf\xe9\r\n"));
    const QString refused = folder.PathOf(QStringLiteral("e.prt"));
    const ToolResult r = RunTool({QStringLiteral("encipher"), accented, refused});
    EXPECT_NE(r.exitCode, 0);
    // The refusal names the byte's position, value and line, and no output file may be left
    // behind.
    EXPECT_TRUE(r.errors.contains(QStringLiteral("byte 7 (value 233, line 2) cannot be enciphered"))) << r.errors.toStdString();
    EXPECT_FALSE(QFile::exists(refused));

    // Deciphering a file that was never enciphered fails, as does an unknown command.
    EXPECT_NE(RunTool({QStringLiteral("decipher"), plain, refused}).exitCode, 0);
    EXPECT_NE(RunTool({QStringLiteral("scramble"), plain, refused}).exitCode, 0);
}

} // namespace
