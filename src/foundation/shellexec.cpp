#include "shellexec.h"

#include "datafiles.h"
#include "messagedialog.h"
#include "systemservices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

TUrlOpener urlOpener;
THelpPresenter helpPresenter;

bool OpenThroughDesktop(const QUrl& url)
{
    if (urlOpener)
        return urlOpener(url);
    return QDesktopServices::openUrl(url);
}

// "https://...", "mailto:..." and the like: a scheme of two or more
// characters (a drive letter is one) before the first ":". A path has none.
bool IsAddress(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

void ShowHelpPage(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        ShowHelpTopicMissing(path);
        return;
    }
    if (helpPresenter)
        helpPresenter(path);
    else
        OpenURL(QUrl::fromLocalFile(path).toString());
}

} // namespace

int ShellExec(const QString& file, const QStringList& params, const QString& dir, const QString& verb)
{
    const QString target = file.trimmed();
    if (target.isEmpty())
        return seBlankFile;
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return seNoAssociation;
    if (IsAddress(target))
        return OpenThroughDesktop(QUrl(target)) ? seSucceeded : seNoAssociation;
    const QFileInfo info(target);
    if (!info.exists())
        return seFileNotFound;
    if (info.isFile() && info.isExecutable()) {
        return QProcess::startDetached(info.absoluteFilePath(), params, dir) ? seSucceeded : seAccessDenied;
    }
    return OpenThroughDesktop(QUrl::fromLocalFile(info.absoluteFilePath())) ? seSucceeded : seNoAssociation;
}

void OpenURL(const QString& url)
{
    const QString text = url.trimmed();
    const QUrl address = IsAddress(text) ? QUrl(text) : QUrl::fromUserInput(text);
    if (address.isValid() && !address.isEmpty() && OpenThroughDesktop(address))
        return;
    MessageDialog(QString(),
                  QStringLiteral("Cannot find a web browser on your C: drive.\n\nIf you have a browser, use ") +
                      MakerWebAddress() + QStringLiteral(" to visit Qel's web site."),
                  TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

QString HelpTopicPath(int ctx)
{
    return DataPath(QStringLiteral("help\\") + QString::number(ctx) + QStringLiteral(".html"));
}

void ShowHelpContext(int ctx)
{
    ShowHelpPage(HelpTopicPath(ctx));
}

QString LibraryHelpTopicPath(int ctx)
{
    return DataPath(QStringLiteral("pl\\help\\") + QString::number(ctx) + QStringLiteral(".html"));
}

void ShowLibraryHelpContext(int ctx)
{
    ShowHelpPage(LibraryHelpTopicPath(ctx));
}

void ShowHelpTopicMissing(const QString& page)
{
    MessageDialog(QString(), QStringLiteral("The help page ") + page + QStringLiteral(" is not installed."),
                  TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, mrOk, 0);
}

void SetUrlOpener(TUrlOpener opener)
{
    urlOpener = std::move(opener);
}

void SetHelpPresenter(THelpPresenter presenter)
{
    helpPresenter = std::move(presenter);
}
