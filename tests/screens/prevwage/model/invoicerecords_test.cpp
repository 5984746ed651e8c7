// The invoice records of the billed wage report, read back with Python's
// CSV reader: each record stays one record whatever its fields hold, is
// written whole or not at all, and lands in files only the user can read.

#include "foundation/datafiles.h"
#include "screens/prevwage/model/invoicerecords.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"
#include "support/tooloutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The records of a file as Python's csv module reads them (Windows-1252).
QList<QStringList> CsvRecords(const QString& file)
{
    const QString json = ToolOutput(QStringLiteral("python3"),
                                    {QStringLiteral("-c"),
                                     QStringLiteral("import csv, json, sys\n"
                                                    "with open(sys.argv[1], encoding='cp1252', newline='') as f:\n"
                                                    "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                                     file});
    EXPECT_FALSE(json.isEmpty()) << "the CSV reader failed";
    QList<QStringList> records;
    for (const QJsonValue& row : QJsonDocument::fromJson(json.toUtf8()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        records << fields;
    }
    return records;
}

class InvoiceRecords : public ::testing::Test {
protected:
    QStringList Files() const { return InvoiceFiles(folder.PathOf(QStringLiteral("Documents"))); }
    TestFolder folder;
};

TEST_F(InvoiceRecords, EveryRecordReadsBackAsTheFieldsItWasMadeOf)
{
    const QStringList empty13 = QStringList(13, QString());
    struct Case {
        const char* what;
        QStringList fields;
    } cases[] = {
        {"plain", {QStringLiteral("INV-1"), QStringLiteral("Acme Corp"), QStringLiteral("100 Main St")}},
        {"commas", {QStringLiteral("2"), QStringLiteral("Smith, Jones, and Partners"), QStringLiteral(",")}},
        {"quotes", {QStringLiteral("3"), QStringLiteral("The \"Best\" Company"), QStringLiteral("\""),
                    QStringLiteral("\"\"")}},
        {"accents", {QStringLiteral("4"), QStringLiteral("Société Générale"), QStringLiteral("Zürich"),
                     QStringLiteral("São Paulo – €")}},
        {"empty fields", {QString(), QString(), QStringLiteral("(   )    -"), QString()}},
        {"a quote and a comma at the ends", {QStringLiteral("\",x"), QStringLiteral("y,\"")}},
    };
    const QString file = folder.PathOf(QStringLiteral("records.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray line = InvoiceRecordLine(c.fields);
        EXPECT_TRUE(line.endsWith("\r\n"));
        EXPECT_EQ(line.count("\r\n"), 1) << "one line";
        ASSERT_TRUE(AppendInvoiceRecord(file, line));
    }
    const QList<QStringList> records = CsvRecords(file);
    ASSERT_EQ(records.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i], cases[i].fields) << cases[i].what;

    // The bytes of one record, as the billing import expects them.
    EXPECT_EQ(InvoiceRecordLine({QStringLiteral("7"), QStringLiteral("Café \"Roma\""), QString()}),
              QByteArray("\"7\",\"Caf\xe9 \"\"Roma\"\"\",\"\"\r\n"));
}

TEST(InvoiceRecordFields, TheRecordsFieldsInOrder)
{
    QStringList contact;
    for (int i = 1; i <= 13; ++i)
        contact << QStringLiteral("c%1  ").arg(i);
    contact[5] = QStringLiteral("(   )    -                 "); // an untouched phone
    contact[1] = QStringLiteral("100 Main St\r\nSuite 4\t"); // lines pasted into a field
    const QStringList screen = {QStringLiteral("0"),   QStringLiteral("Source  "), QStringLiteral("Pub"),
                                QStringLiteral("1,200"), QStringLiteral("35"),      QStringLiteral("12"),
                                QStringLiteral("Accountant "), QStringLiteral("Boston, Massachusetts"),
                                QStringLiteral(""),    QStringLiteral("Boston-Cambridge")};
    const QStringList fields = InvoiceRecordFields(QStringLiteral(" A-1 "), contact, screen, QStringLiteral("197.00"),
                                                   QDate(2026, 3, 4));
    ASSERT_EQ(fields.size(), 26);
    EXPECT_EQ(fields[0], QStringLiteral(" A-1 ")) << "the invoice number as typed";
    EXPECT_EQ(fields[1], QStringLiteral("c1"));
    EXPECT_EQ(fields[2], QStringLiteral("100 Main St  Suite 4")) << "one line, its trailing blank gone";
    EXPECT_EQ(InvoiceRecordFields(QStringLiteral("A\n1"), contact, screen, {}, {})[0], QStringLiteral("A 1"));
    EXPECT_EQ(InvoiceRecordLine(fields).count('\n'), 1);
    EXPECT_EQ(fields[6], QStringLiteral("(   )    -"));
    EXPECT_EQ(fields[13], QStringLiteral("c13"));
    EXPECT_EQ(fields[15], QStringLiteral("Source"));
    EXPECT_EQ(fields[20], QStringLiteral("Accountant"));
    EXPECT_EQ(fields[24], QStringLiteral("197.00"));
    EXPECT_EQ(fields[25], QStringLiteral("03/04/2026"));
    EXPECT_EQ(WithoutTrailingBlanks(QStringLiteral(" a \t ")), QStringLiteral(" a \t"));
}

// The lines of a file as Python splits text into lines: besides CR and LF it
// ends a line at VT, FF, FS, GS and RS, as many readers of text do.
int PythonLineCount(const QString& file)
{
    return ToolOutput(QStringLiteral("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import sys\n"
                                      "print(len(open(sys.argv[1], encoding='cp1252', newline='').read().splitlines()))"),
                       file})
        .trimmed()
        .toInt();
}

// Every control character typed into any field of the record (the invoice
// number, a contact field, a field of the screen) is a blank in each of the
// three files, and each record stays one line for every reader.
TEST_F(InvoiceRecords, ControlCharactersAreBlanksInEveryFieldOfEveryFile)
{
    const char16_t controls[] = {0x00, 0x01, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1B, 0x1C,
                                 0x1D, 0x1E, 0x1F, 0x7F, 0x80, 0x81, 0x85, 0x8D, 0x9B, 0x9F};
    enum Field { InvoiceNumber, Contact, Screen };
    const QStringList files = Files();
    QList<QStringList> expected;
    for (const char16_t control : controls)
        for (const Field field : {InvoiceNumber, Contact, Screen}) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(control) << " in field kind " << field);
            const QString typed = QStringLiteral("Head") + QChar(control) + QStringLiteral("of HR");
            QStringList contact = QStringList(13, QStringLiteral("c"));
            QStringList screen = QStringList(10, QStringLiteral("s"));
            QString number = QStringLiteral("N");
            (field == InvoiceNumber ? number : field == Contact ? contact[10] : screen[6]) = typed;
            const QStringList fields =
                InvoiceRecordFields(number, contact, screen, QStringLiteral("197.00"), QDate(2026, 3, 4));
            const int at = field == InvoiceNumber ? 0 : field == Contact ? 11 : 20;
            EXPECT_EQ(fields[at], QStringLiteral("Head of HR"));
            for (const QString& file : files)
                ASSERT_TRUE(AppendInvoiceRecord(file, InvoiceRecordLine(fields)));
            expected << fields;
        }
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(PythonLineCount(file), expected.size());
        EXPECT_EQ(CsvRecords(file), expected);
    }
}

TEST_F(InvoiceRecords, TheFilesAndTheirFoldersAreTheUsersAlone)
{
    const QStringList files = Files();
    const QString documents = folder.PathOf(QStringLiteral("Documents/"));
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0], DataPath(QStringLiteral("CertImport.txt")));
    EXPECT_EQ(files[1], documents + QStringLiteral("prevailing wage/invoice.txt"));
    EXPECT_EQ(files[2], documents + QStringLiteral("prevwageinv.txt"));

    const QByteArray line = InvoiceRecordLine({QStringLiteral("1")});
    for (const QString& file : files)
        ASSERT_TRUE(AppendInvoiceRecord(file, line)) << file.toStdString();
    const auto userOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                              QFileDevice::WriteUser;
    for (const QString& file : files.mid(1))
        EXPECT_EQ(QFileInfo(file).permissions(), userOnlyFile) << file.toStdString();
    for (const QString& made : {documents, documents + QStringLiteral("prevailing wage")})
        EXPECT_EQ(QFileInfo(made).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup |
                                                   QFileDevice::ExeOther | QFileDevice::ExeGroup),
                  QFileDevice::Permissions()) << made.toStdString();

    // An existing file keeps the permissions its owner gave it.
    const QString shared = folder.WriteFile(QStringLiteral("shared.txt"), QByteArray());
    QFile::setPermissions(shared, userOnlyFile | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(AppendInvoiceRecord(shared, line));
    EXPECT_TRUE(QFileInfo(shared).permissions() & QFileDevice::ReadOther);
}

TEST_F(InvoiceRecords, ARecordIsWrittenWholeOrNotAtAll)
{
    const QByteArray first = InvoiceRecordLine({QStringLiteral("1"), QStringLiteral("first")});
    const QByteArray second = InvoiceRecordLine({QStringLiteral("2"), QStringLiteral("second")});

    // A record someone left without its line end does not swallow ours.
    const QString cut = folder.WriteFile(QStringLiteral("cut.txt"), first + "\"half\",\"rec");
    ASSERT_TRUE(AppendInvoiceRecord(cut, second));
    EXPECT_EQ(TestFolder::ReadFile(cut), first + "\"half\",\"rec\r\n" + second);

    // A full disk: nothing is appended and the failure is reported.
    EXPECT_FALSE(AppendInvoiceRecord(QStringLiteral("/dev/full"), second));

    // A folder that cannot be made (a file is in its place) and a file
    // that cannot be opened for writing.
    folder.WriteFile(QStringLiteral("blocked"), "x");
    EXPECT_FALSE(AppendInvoiceRecord(folder.PathOf(QStringLiteral("blocked/invoice.txt")), second));
    const QString directory = folder.PathOf(QStringLiteral("adir"));
    QDir().mkpath(directory);
    EXPECT_FALSE(AppendInvoiceRecord(directory, second));

    EXPECT_EQ(InvoiceWriteErrorText(QStringLiteral("/x/invoice.txt")),
              QStringLiteral("Error writing to invoice file: /x/invoice.txt.\r\rIf you have the file open in an editor, "
                             "please close it."));
}

} // namespace
