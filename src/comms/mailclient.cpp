/*
 * Hands a message to the desktop's mail composer by running xdg-email with an argument list, and
 * asks xdg-mime, through the desktop-default helpers, whether a program handles "mailto:". The
 * file-wide commands name both programs and the watch period, and every entry point reads them at
 * call time. MailClientSendMail first checks the program and the attachments. It then copies the
 * attachments into a fresh dated folder below MailClientOutgoingFolder, builds the options with
 * the To addresses last, and later reports the program's outcome through the watched-program
 * callback. MailClientResolveName parses an address box entry, and MailClientRecipientEntry writes
 * one back in a form that parses again.
 */
#include "mailclient.h"

#include "addresslist.h"
#include "distinctnames.h"

#include "foundation/desktopdefaults.h"
#include "foundation/watchedprogram.h"
#include "platform/userfolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// The commands every call uses; they start as the defaults of TMailClientCommands and change only
// through SetMailClientCommands.
TMailClientCommands commands;

const QString kMailtoType = QStringLiteral("x-scheme-handler/mailto");
// A week in seconds: 7 × 24 × 60 × 60 = 604800.
constexpr qint64 kCopyLifetimeSeconds = 7 * 24 * 60 * 60;

// Resolves a command to a runnable path, or gives an empty string when there is none.
QString Executable(const QString& command)
{
    // A command with a slash is a path, used only if that file is executable; a bare name is
    // looked up on the PATH.
    if (command.contains(QLatin1Char('/')))
        return QFileInfo(command).isExecutable() ? command : QString();
    return QStandardPaths::findExecutable(command);
}

// Removes each folder below Outgoing whose last modification is more than a week before now; plain
// files and symbolic links are left alone.
void RemoveOldCopies(const QString& outgoing)
{
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-kCopyLifetimeSeconds);
    const QFileInfoList folders = QDir(outgoing).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders)
        if (folder.lastModified() < cutoff)
            QDir(folder.absoluteFilePath()).removeRecursively();
}

// A new folder of copies: "<date>-<random>" below the outgoing folder.
QString NewCopyFolder()
{
    const QString outgoing = MailClientOutgoingFolder();
    // Without a temporary folder, or when the outgoing folder cannot be made, the empty result
    // makes the send fail.
    if (outgoing.isEmpty() || !QDir().mkpath(outgoing))
        return {};
    // Old folders are cleared only when a new hand-over needs a folder, so copies live at least a
    // week.
    RemoveOldCopies(outgoing);
    // For example "20240305-090500-" followed by a random 32-bit number in hexadecimal; the random
    // part keeps two hand-overs in the same second apart.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
                         QString::number(QRandomGenerator::global()->generate(), 16);
    QDir dir(outgoing);
    // mkdir fails on a name that already exists, which also gives the empty result.
    return dir.mkdir(name) ? dir.absoluteFilePath(name) : QString();
}

} // namespace

void SetMailClientCommands(const TMailClientCommands& newCommands)
{
    commands = newCommands;
}

TMailClientCommands MailClientCommands()
{
    return commands;
}

// Checks only whether xdg-email can be run; xdg-mime is not checked here.
bool MailClientInstalled()
{
    return !Executable(commands.xdgEmail).isEmpty();
}

void AskMailClientHandler()
{
    AskDefaultApplication(kMailtoType, commands.xdgMime);
}

bool MailClientHandlerAnswered()
{
    return DefaultApplicationAnswer(kMailtoType, commands.xdgMime).has_value();
}

// Asks again on each call, then reads whatever answer is there: no answer yet counts as a handler,
// an empty answer as none, and any other answer as a handler.
bool MailClientHasHandler()
{
    AskMailClientHandler();
    const std::optional<QString> handler = DefaultApplicationAnswer(kMailtoType, commands.xdgMime);
    return !handler || !handler->isEmpty();
}

int MailClientResolveName(const QString& entry, TMailRecipient& resolved)
{
    QString text = entry.trimmed();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
        text = text.mid(1, text.size() - 2).trimmed();
    const QString address = AddressOfEntry(text);
    // A leading "-" would read as an option of the command.
    if (!IsPlainAddress(address) || address.startsWith(QLatin1Char('-')))
        return mcUnknownRecipient;
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    const QString name = open > 0 ? text.left(open).trimmed() : QString();
    resolved.name = name.isEmpty() ? address : name;
    // On failure Resolved is left as it was.
    resolved.address = address;
    return mcSuccess;
}

QString MailClientRecipientEntry(const TMailRecipient& recipient)
{
    // A name that only repeats the address is dropped, so a recipient resolved from a bare address
    // gives the bare address back.
    if (recipient.name.isEmpty() || recipient.name == recipient.address)
        return recipient.address;
    return recipient.name + QStringLiteral(" <") + recipient.address + QLatin1Char('>');
}

int MailClientSendMail(const TMailClientMessage& message, const QObject* context, TMailHandOverDone done)
{
    // The program and then every attachment are checked before any folder is made, so these
    // failures leave no folder behind.
    const QString xdgEmail = Executable(commands.xdgEmail);
    if (xdgEmail.isEmpty())
        return mcFailure;
    for (const QString& file : message.attachments)
        if (!QFileInfo(file).isFile())
            return mcAttachmentNotFound;

    QStringList arguments{QStringLiteral("--utf8")};
    QStringList to;
    for (const TMailRecipient& recipient : message.recipients) {
        if (recipient.address.isEmpty())
            continue;
        // Any class other than Cc and Bcc, mrTo included, goes to To; recipients without an
        // address were skipped above.
        switch (recipient.recipClass) {
        case mrCc: arguments << QStringLiteral("--cc") << recipient.address; break;
        case mrBcc: arguments << QStringLiteral("--bcc") << recipient.address; break;
        default: to << recipient.address; break;
        }
    }
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.noteText.isEmpty())
        arguments << QStringLiteral("--body") << message.noteText;
    QString folder;
    if (!message.attachments.isEmpty()) {
        folder = NewCopyFolder();
        if (folder.isEmpty())
            return mcFailure;
        // Two files of one name from different folders both go along.
        const QStringList names = DistinctFileNames(message.attachments);
        // names[i] is taken as the file name for attachment i; QFile::copy does not overwrite, so
        // distinct names keep two attachments of one name from colliding in the folder.
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString copy = folder + QLatin1Char('/') + names[i];
            if (!QFile::copy(message.attachments[i], copy))
                return mcAttachmentNotFound;
            arguments << QStringLiteral("--attach") << copy;
        }
    }
    // The To addresses follow all options as plain arguments.
    arguments << to;
    // Folder and Done are captured by value because the callback runs after this call has
    // returned; a failed hand-over removes its copies, a successful one leaves them for the
    // composer.
    StartWatchedProgram(xdgEmail, arguments, context, [folder, done = std::move(done)](const TWatchedEnd& end) {
        if (!end.ok && !folder.isEmpty())
            QDir(folder).removeRecursively();
        done(end.ok ? mcSuccess : mcNotHandedOver, end.exitCode);
    }, commands.watchPeriod);
    // Means only that xdg-email was started; the outcome arrives later through Done.
    return mcSuccess;
}

QString MailClientOutgoingFolder()
{
    const QString temp = UserTempFolder();
    // "mail" is appended to the temporary folder as it stands, with no separator added here; no
    // temporary folder gives an empty path.
    return temp.isEmpty() ? QString() : temp + QStringLiteral("mail");
}

QString MailClientErrorText(int result)
{
    switch (result) {
    case mcSuccess: return QStringLiteral("Success.");
    case mcLoginFailure: return QStringLiteral("No e-mail program is set up on this computer for sending e-mail.");
    case mcAttachmentNotFound: return QStringLiteral("An attachment could not be found or copied.");
    case mcUnknownRecipient: return QStringLiteral("A recipient is not an e-mail address.");
    case mcNotHandedOver: return QStringLiteral("Your e-mail program did not take the message.");
    // mcFailure and any code not listed get this text.
    default: return QStringLiteral("The e-mail program could not be started.");
    }
}

QString MailClientHandOverFailure(int exitStatus)
{
    // The exit statuses of the xdg-utils.
    QString why;
    switch (exitStatus) {
    case 1: why = QStringLiteral("the message could not be passed on"); break;
    case 2:
    case 5: why = QStringLiteral("an attachment could not be read"); break;
    case 3: why = QStringLiteral("no e-mail program was found"); break;
    case 4: why = QStringLiteral("the e-mail program could not be started"); break;
    // A negative status, meaning an abnormal end, also lands here.
    default: why = QStringLiteral("it ended unexpectedly"); break;
    }
    // For example, status 3 ends "...reports that no e-mail program was found (exit status 3)."; a
    // negative status ends with a plain full stop and no number.
    return MailClientErrorText(mcNotHandedOver) + QStringLiteral(" The desktop's xdg-email reports that ") + why +
           (exitStatus >= 0 ? QStringLiteral(" (exit status %1).").arg(exitStatus) : QStringLiteral("."));
}
