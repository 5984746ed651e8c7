/*
 * Holds what every e-mail transport shares: the form's boxes, set by SetEdits and reached only
 * through TEmailEdit pointers, and the list of files to attach. Derived transports read the box
 * texts and body lines from here.
 */
#include "emailbase.h"

#include <QFileInfo>

QString MessageNotSentText(const QString& why)
{
    return QStringLiteral("The message was not sent.\r\r") + why;
}

TEmailBaseObject::TEmailBaseObject() = default;
TEmailBaseObject::~TEmailBaseObject() = default;

int TEmailBaseObject::AddAttachment(const QString& FileToAttach)
{
    if (!QFileInfo(FileToAttach).isFile())
        return 0;
    // Paths are compared as given, in exact letter case.
    const qsizetype known = Attachments.indexOf(FileToAttach);
    if (known >= 0)
        return int(known);
    Attachments << FileToAttach;
    return int(Attachments.size() - 1);
}

QString TEmailBaseObject::SentMessage() const
{
    return QStringLiteral("E-Mail sent successfully");
}

void TEmailBaseObject::SetEdits(TEmailEdit* ATo, TEmailEdit* ACC, TEmailEdit* ABCC, TEmailEdit* ASubject,
                                TEmailEdit* ABody)
{
    ebTo = ATo;
    ebCC = ACC;
    ebBCC = ABCC;
    ebSubject = ASubject;
    MessageBody = ABody;
}

QStringList TEmailBaseObject::BodyLines() const
{
    if (!MessageBody)
        return {};
    QString text = MessageBody->Text();
    // CRLF becomes LF first so that no line keeps a trailing CR; an empty box gives one empty
    // line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}
