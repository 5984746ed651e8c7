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
    EXPECT_EQ(d.parts[0].payload, QByteArray("Hello,\r\nthe reports."));
    EXPECT_EQ(d.parts[1].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(d.parts[1].fileName, QStringLiteral("ZDTwoCity.pdf"));
    EXPECT_EQ(d.parts[1].payload, pdf);
    EXPECT_EQ(d.parts[2].fileName, QStringLiteral("ZDMethodUS.pdf"));
    EXPECT_EQ(d.parts[2].payload, QByteArray("%PDF-1.4 two"));

    // Every line ends in CR LF and stays within 78 characters.
    for (const QByteArray& line : raw.split('\n')) {
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        EXPECT_LE(line.size(), 79) << line.toStdString();
    }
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
