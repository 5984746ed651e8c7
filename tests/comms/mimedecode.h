#pragma once
// Reads an e-mail message back with Python's own e-mail parser, a reader
// written independently of ours: the decoded headers and parts.

#include <QByteArray>
#include <QList>
#include <QString>

struct DecodedPart {
    QString contentType;
    QString fileName;
    QByteArray payload; // after the transfer encoding is undone
};

struct DecodedMessage {
    bool ok = false;
    QString error;
    QString from, replyTo, to, cc, bcc, subject, date, messageId, contentType;
    QList<DecodedPart> parts; // the leaves, in order
    QStringList headerNames;   // every header of the top level, in order
};

DecodedMessage DecodeMessage(const QByteArray& raw);
