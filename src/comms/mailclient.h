#pragma once
// The desktop's mail program, the Linux stand-in for the mail library of
// the mail-client transports: the message is handed to the user's mail
// composer with xdg-email, started with an argument list (never through a
// shell). The user finishes and sends the message there.
//
// Attachments are copied first into a per-user folder that outlives the
// call, because the composer may read them long after xdg-email returned
// and after the program removed its temporary report files.
//
// The result codes are the mail library's numbers, which the mail-client
// transports already tell apart: 0 is success.

#include "foundation/watchedprogram.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

enum TMailClientResult : int {
    mcSuccess = 0,
    mcFailure = 2,
    mcLoginFailure = 3,
    mcAttachmentNotFound = 11,
    mcUnknownRecipient = 14,
    // xdg-email ended with a status other than 0: no mail program took the
    // message.
    mcNotHandedOver = 26,
};

enum TMailRecipientClass : int { mrTo = 1, mrCc = 2, mrBcc = 3 };

struct TMailRecipient {
    QString name;
    QString address;
    int recipClass = mrTo;
};

struct TMailClientMessage {
    QString subject;
    QString noteText;
    QList<TMailRecipient> recipients;
    QStringList attachments; // full paths
};

// The programs the layer runs: names looked up on the PATH, or full paths,
// and how long xdg-email is watched (watchedprogram.h).
struct TMailClientCommands {
    QString xdgEmail = QStringLiteral("xdg-email");
    QString xdgMime = QStringLiteral("xdg-mime");
    std::chrono::milliseconds watchPeriod = kWatchPeriod;
};
// Tests put recording stand-ins here; the default commands otherwise.
void SetMailClientCommands(const TMailClientCommands& commands);
TMailClientCommands MailClientCommands();

// Whether xdg-email is installed (the mail library is there at all).
bool MailClientInstalled();
// Asks the desktop, in the background, whether it names a program for
// "mailto:" addresses (xdg-mime may take seconds); the program asks at
// start-up, so that the answer is there when the user sends.
void AskMailClientHandler();
// Whether that answer has come.
bool MailClientHandlerAnswered();
// Whether the desktop names a program for "mailto:" addresses (a session
// with the mail program can be had), from the answer asked ahead. Before it
// has come a program is assumed (and asked for): the hand-over itself then
// says whether a program took the message.
bool MailClientHasHandler();

// An entry of an address box as a recipient: "name@example.com",
// "Name <name@example.com>" or "[name@example.com]". Anything else is
// mcUnknownRecipient: without an address book, names cannot be looked up.
int MailClientResolveName(const QString& entry, TMailRecipient& resolved);
// A resolved recipient as an entry of an address box, the way it resolves
// again: "Name <name@example.com>", or the bare address.
QString MailClientRecipientEntry(const TMailRecipient& recipient);

// How a hand-over ended: mcSuccess once the mail program has the message
// (xdg-email ended with status 0, or still runs after the watch period of
// watchedprogram.h: it runs the composer), else mcNotHandedOver with
// xdg-email's exit status (-1 when it ended abnormally).
using TMailHandOverDone = std::function<void(int result, int exitStatus)>;

// Copies the attachments into a new folder below MailClientOutgoingFolder()
// and starts xdg-email with the recipients, subject, text and copies. The
// result says only whether it was started: a missing attachment gives
// mcAttachmentNotFound, nothing started. Started, the outcome reaches Done
// later, from the event loop, unless Context is gone by then; copies that
// no mail program took are removed then. Nothing is ever sent from here: the
// user sends the message in the mail program.
int MailClientSendMail(const TMailClientMessage& message, const QObject* context, TMailHandOverDone done);

// The per-user folder that holds the copies handed to the composer; copies
// older than a week are removed at the next hand-over.
QString MailClientOutgoingFolder();

// What a result code means, for the error boxes of the transports.
QString MailClientErrorText(int result);

// Why a hand-over failed, from xdg-email's exit status.
QString MailClientHandOverFailure(int exitStatus);
