#include "mimedecode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Prints the message read from standard input as JSON.
const char* const kScript = R"PY(
import base64, email, json, sys
from email import policy
msg = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
def h(name):
    v = msg.get(name)
    return None if v is None else str(v)
parts = []
for part in msg.walk():
    if part.is_multipart():
        continue
    parts.append({"type": part.get_content_type(), "name": part.get_filename() or "",
                  "payload": base64.b64encode(part.get_payload(decode=True) or b"").decode()})
print(json.dumps({"from": h("From"), "replyTo": h("Reply-To"), "to": h("To"), "cc": h("Cc"), "bcc": h("Bcc"),
                  "subject": h("Subject"), "date": h("Date"), "messageId": h("Message-ID"),
                  "contentType": msg.get_content_type(), "headers": list(msg.keys()),
                  "defects": [str(d) for d in msg.defects], "parts": parts}))
)PY";

} // namespace

DecodedMessage DecodeMessage(const QByteArray& raw)
{
    DecodedMessage decoded;
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kScript)});
    if (!python.waitForStarted()) {
        decoded.error = QStringLiteral("python3 did not start");
        return decoded;
    }
    python.write(raw);
    python.closeWriteChannel();
    python.waitForFinished(60000);
    const QJsonDocument json = QJsonDocument::fromJson(python.readAllStandardOutput());
    if (!json.isObject()) {
        decoded.error = QString::fromUtf8(python.readAllStandardError());
        return decoded;
    }
    const QJsonObject o = json.object();
    decoded.ok = o.value(QStringLiteral("defects")).toArray().isEmpty();
    if (!decoded.ok)
        decoded.error = QString::fromUtf8(QJsonDocument(o.value(QStringLiteral("defects")).toArray()).toJson());
    decoded.from = o.value(QStringLiteral("from")).toString();
    decoded.replyTo = o.value(QStringLiteral("replyTo")).toString();
    decoded.to = o.value(QStringLiteral("to")).toString();
    decoded.cc = o.value(QStringLiteral("cc")).toString();
    decoded.bcc = o.value(QStringLiteral("bcc")).toString();
    decoded.subject = o.value(QStringLiteral("subject")).toString();
    decoded.date = o.value(QStringLiteral("date")).toString();
    decoded.messageId = o.value(QStringLiteral("messageId")).toString();
    decoded.contentType = o.value(QStringLiteral("contentType")).toString();
    for (const QJsonValue& name : o.value(QStringLiteral("headers")).toArray())
        decoded.headerNames << name.toString();
    for (const QJsonValue& value : o.value(QStringLiteral("parts")).toArray()) {
        const QJsonObject part = value.toObject();
        decoded.parts << DecodedPart{part.value(QStringLiteral("type")).toString(),
                                     part.value(QStringLiteral("name")).toString(),
                                     QByteArray::fromBase64(part.value(QStringLiteral("payload")).toString().toLatin1())};
    }
    return decoded;
}
