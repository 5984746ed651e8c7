#include "comms/mimemessage.h"
#include "mimedecode.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TMimeMessage Message()
{
    TMimeMessage m;
    m.from = {QStringLiteral("Ann Analyst"), QStringLiteral("ann@x.example")};
    m.replyTo = QStringLiteral("ann@x.example");
    m.to = {{QString(), QStringLiteral("bob@y.example")}, {QString(), QStringLiteral("cy@z.example")}};
    m.cc = {{QString(), QStringLiteral("dee@z.example")}};
    m.subject = QStringLiteral("Two city comparison");
    m.body = QStringLiteral("Hello,\nthe reports.");
    m.date = QDateTime(QDate(2024, 3, 3), QTime(9, 5), Qt::UTC);
    return m;
}

// What any reader may rely on: every line ends in CR LF, none is longer than
// 998 octets, and a quoted-printable body's lines hold at most 76
// characters (CR LF not counted).
void ExpectLineLimits(const QByteArray& raw)
{
    ASSERT_TRUE(raw.endsWith("\r\n"));
    bool quotedPrintable = false;
    bool inBody = false;
    const QList<QByteArray> lines = raw.chopped(1).split('\n');
    for (const QByteArray& line : lines) {
        ASSERT_TRUE(line.endsWith('\r')) << line.toStdString();
        const QByteArray text = line.chopped(1);
        EXPECT_LE(text.size(), 998) << text.left(60).toStdString();
        if (text.startsWith("--")) {
            quotedPrintable = inBody = false;
        } else if (text.compare("Content-Transfer-Encoding: quoted-printable", Qt::CaseInsensitive) == 0) {
            quotedPrintable = true;
        } else if (text.isEmpty() && quotedPrintable) {
            inBody = true;
        } else if (inBody) {
            EXPECT_LE(text.size(), 76) << text.toStdString();
        }
    }
}

// The header lines of a message, unfolded.
QStringList HeaderLines(const QByteArray& raw)
{
    const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
    QByteArray unfolded = head;
    unfolded.replace("\r\n ", " ");
    return QString::fromLatin1(unfolded).split(QStringLiteral("\r\n"));
}

TEST(MimeMessage, ReadsBackAsWrittenWithItsAttachments)
{
    TMimeMessage m = Message();
    // Lines of k = 0, 1 and 2 letters, "=" and accented letters: each line
    // has an encoded "=XX" starting at another column, one at column 73,
    // right where a soft line break is due.
    for (int k = 0; k < 3; ++k)
        m.body += QLatin1Char('\n') + QString(k, QLatin1Char('k')) + QLatin1Char('=') + QString(40, QChar(0x00e9));
    QByteArray pdf("%PDF-1.4\n");
    for (int i = 0; i < 3000; ++i)
        pdf += char(i * 7);
    m.attachments = {{QStringLiteral("ZDTwoCity.pdf"), pdf}, {QStringLiteral("ZDMethodUS.pdf"), QByteArray("%PDF-1.4 two")}};
    const QByteArray raw = BuildMimeMessage(m);

    const DecodedMessage d = DecodeMessage(raw);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.from, QStringLiteral("Ann Analyst <ann@x.example>"));
    EXPECT_EQ(d.replyTo, QStringLiteral("ann@x.example"));
    EXPECT_EQ(d.to, QStringLiteral("bob@y.example, cy@z.example"));
    EXPECT_EQ(d.cc, QStringLiteral("dee@z.example"));
    EXPECT_TRUE(d.bcc.isEmpty());
    EXPECT_EQ(d.subject, QStringLiteral("Two city comparison"));
    EXPECT_EQ(d.date, QStringLiteral("Sun, 03 Mar 2024 09:05:00 +0000"));
    EXPECT_TRUE(d.messageId.endsWith(QStringLiteral("@x.example>"))) << d.messageId.toStdString();
    EXPECT_EQ(d.contentType, QStringLiteral("multipart/mixed"));
    ASSERT_EQ(d.parts.size(), 3);
    EXPECT_EQ(d.parts[0].contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(QString::fromUtf8(d.parts[0].payload), QString(m.body).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    EXPECT_EQ(d.parts[1].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(d.parts[1].fileName, QStringLiteral("ZDTwoCity.pdf"));
    EXPECT_EQ(d.parts[1].payload, pdf);
    EXPECT_EQ(d.parts[2].fileName, QStringLiteral("ZDMethodUS.pdf"));
    EXPECT_EQ(d.parts[2].payload, QByteArray("%PDF-1.4 two"));

    ExpectLineLimits(raw);
}

TEST(MimeMessage, FoldsALongSubjectWithinTheLineLimit)
{
    QString words;
    for (int i = 0; i < 200; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    const struct {
        const char* name;
        QString subject;
        bool encoded; // some of it travels as encoded words
    } cases[] = {
        {"words: folded before blanks", words.trimmed(), false},
        {"a run of 2000 letters", QString(2000, QLatin1Char('x')), true},
        {"a long run between words", QStringLiteral("Report ") + QString(1200, QLatin1Char('y')) + QStringLiteral(" done"),
         true},
        {"blanks, many of them", QStringLiteral("a") + QString(1100, QLatin1Char(' ')) + QStringLiteral("b"), false},
        {"a short one stays on its line", QStringLiteral("Two city comparison"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMimeMessage m = Message();
        m.subject = c.subject;
        const QByteArray raw = BuildMimeMessage(m);
        ExpectLineLimits(raw);
        const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
        EXPECT_EQ(head.contains("=?UTF-8?B?"), c.encoded);
        if (!c.encoded) {
            // Folded only before blanks: unfolding gives the subject back.
            EXPECT_TRUE(HeaderLines(raw).contains(QStringLiteral("Subject: ") + c.subject));
        }
        const DecodedMessage d = DecodeMessage(raw);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        EXPECT_EQ(d.subject, c.subject);
    }
    // Where there are blanks, the lines keep within 78 characters.
    TMimeMessage m = Message();
    m.subject = words.trimmed();
    const QByteArray raw = BuildMimeMessage(m);
    const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
    for (const QByteArray& line : head.split('\n'))
        EXPECT_LE(line.chopped(line.endsWith('\r') ? 1 : 0).size(), 78) << line.toStdString();

    // A name too long for a line is encoded, and folds.
    m.subject = QStringLiteral("Hi");
    m.to = {{QString(1200, QLatin1Char('N')), QStringLiteral("bob@y.example")}};
    const QByteArray named = BuildMimeMessage(m);
    ExpectLineLimits(named);
    const DecodedMessage d = DecodeMessage(named);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    // Python's reader shows a blank between a name's encoded words, which
    // other readers drop as RFC 2047 says; either way every letter arrives.
    EXPECT_EQ(QString(d.to).remove(QLatin1Char(' ')), QString(1200, QLatin1Char('N')) + QStringLiteral("<bob@y.example>"));
}

TEST(MimeMessage, KeepsHeaderValuesOnTheirOwnLine)
{
    TMimeMessage m = Message();
    m.from.name = QStringLiteral("Ann\r\nBcc: victim@evil.example");
    m.subject = QStringLiteral("Hi\nX-Injected: yes\rZ");
    m.to = {{QString(), QStringLiteral("bob@y.example\r\nX-Other: 1")}};
    const QByteArray raw = BuildMimeMessage(m);
    for (const QString& line : HeaderLines(raw)) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("Bcc:"))) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QStringLiteral("X-Injected"))) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QStringLiteral("X-Other"))) << line.toStdString();
    }
    const DecodedMessage d = DecodeMessage(raw);
    EXPECT_EQ(d.subject, QStringLiteral("Hi X-Injected: yes Z"));
    EXPECT_TRUE(d.bcc.isEmpty());
}

TEST(MimeMessage, EncodesNamesAndSubjectsOutsideAscii)
{
    const struct {
        QString name;
        QString subject;
        QString from; // as a reader shows it
    } cases[] = {
        {QStringLiteral("Zoë Müller"), QStringLiteral("Vergleich München – Zürich"),
         QStringLiteral("Zoë Müller <ann@x.example>")},
        {QStringLiteral("Smith, John"), QStringLiteral("Plain subject"), QStringLiteral("\"Smith, John\" <ann@x.example>")},
        {QString(), QString(60, QChar(0x00e9)) + QStringLiteral("🙂 end"), QStringLiteral("ann@x.example")},
        {QStringLiteral("李雷"), QStringLiteral("比较"), QStringLiteral("李雷 <ann@x.example>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        TMimeMessage m = Message();
        m.from.name = c.name;
        m.subject = c.subject;
        const QByteArray raw = BuildMimeMessage(m);
        // Only ASCII travels in the headers.
        const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
        for (char ch : head)
            EXPECT_LT(uint8_t(ch), 0x80);
        for (const QRegularExpressionMatch& word :
             QRegularExpression(QStringLiteral("=\\?UTF-8\\?B\\?[^?]*\\?=")).globalMatch(QString::fromLatin1(head)))
            EXPECT_LE(word.capturedLength(), 75);
        const DecodedMessage d = DecodeMessage(raw);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        EXPECT_EQ(d.subject, c.subject);
        EXPECT_EQ(d.from, c.from);
    }
}

TEST(MimeMessage, SendsTheBodyInUtf8WithLeadingDotsIntact)
{
    TMimeMessage m = Message();
    const QString body = QStringLiteral(".\n.. two\n.leading dot\nÜmlaut und € — ok\n") + QString(200, QLatin1Char('x')) +
                         QStringLiteral("\ntrailing blank \nend");
    m.body = body;
    const QByteArray raw = BuildMimeMessage(m);
    // No line of the message itself begins with a dot, whatever the transport does.
    for (const QByteArray& line : raw.split('\n'))
        EXPECT_FALSE(line.startsWith('.')) << line.toStdString();
    const DecodedMessage d = DecodeMessage(raw);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(QString::fromUtf8(d.parts[0].payload), QString(body).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))); 
}

TEST(MimeMessage, NamesAttachmentsOutsideAscii)
{
    TMimeMessage m = Message();
    m.attachments = {{QStringLiteral("Vergleich \"München\".pdf"), QByteArray("a")}, {QStringLiteral("Übersicht.pdf"), QByteArray("b")}};
    const DecodedMessage d = DecodeMessage(BuildMimeMessage(m));
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    ASSERT_EQ(d.parts.size(), 3);
    EXPECT_EQ(d.parts[1].fileName, QStringLiteral("Vergleich \"München\".pdf"));
    EXPECT_EQ(d.parts[2].fileName, QStringLiteral("Übersicht.pdf"));
}

} // namespace
