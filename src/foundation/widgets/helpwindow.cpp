#include "helpwindow.h"

#include "modalwindow.h"

#include "foundation/shellexec.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QPointer<THelpWindow>& HelpWindow()
{
    static QPointer<THelpWindow> window;
    return window;
}

bool IsPageLink(const QUrl& link)
{
    return link.isRelative() || link.isLocalFile() || link.scheme() == QLatin1String("qrc");
}

} // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Zentrimo Help"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    BackButton = new QToolButton(this);
    BackButton->setText(QStringLiteral("&Back"));
    BackButton->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    BackButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ForwardButton = new QToolButton(this);
    ForwardButton->setText(QStringLiteral("&Forward"));
    ForwardButton->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    ForwardButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Browser = new QTextBrowser(this);
    // Pages link to each other by file name; web addresses leave the program.
    Browser->setOpenLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(Browser, 1);

    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::anchorClicked, this, &THelpWindow::FollowLink);
    connect(Browser, &QTextBrowser::sourceChanged, this, &THelpWindow::UpdateTitle);
    // Closed from the keyboard as other help and document windows are.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    resize(720, 600);
}

void THelpWindow::ShowPage(const QString& fileName)
{
    Browser->setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

void THelpWindow::FollowLink(const QUrl& link)
{
    if (!IsPageLink(link)) {
        OpenURL(link.toString());
        return;
    }
    // A link within the page ("#section") or to another topic's page.
    const QUrl target = Browser->source().resolved(link);
    if (target.isLocalFile() && !QFileInfo::exists(target.toLocalFile())) {
        ShowHelpTopicMissing(target.toLocalFile());
        return;
    }
    Browser->setSource(target);
}

void THelpWindow::UpdateTitle()
{
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Zentrimo Help") : title);
}

void THelpWindow::StayWith(QWidget* dialog)
{
    if (dialog_)
        dialog_->removeEventFilter(this);
    dialog_ = dialog;
    if (dialog)
        dialog->installEventFilter(this);
    // A window kept above the dialog is not blocked by it; Qt forgets a
    // dialog's window by itself when it goes.
    winId();
    windowHandle()->setTransientParent(dialog ? dialog->window()->windowHandle() : nullptr);
}

bool THelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog closes: the help stays, with the modal window still open
    // under it, if any.
    if (watched == dialog_ && event->type() == QEvent::Hide) {
        QWidget* under = QApplication::activeModalWidget();
        if (under == watched) {
            QWidget* owner = dialog_->parentWidget() ? dialog_->parentWidget()->window() : nullptr;
            under = owner && owner->isModal() && owner->isVisible() ? owner : nullptr;
        }
        StayWith(under);
    }
    return QWidget::eventFilter(watched, event);
}

void THelpWindow::ReturnTo(QWidget* window)
{
    if (window != this)
        returnTo_ = window;
}

void THelpWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nothing else gives the keyboard back on a desktop without a window
    // manager: the window the help was asked from, else the one it stays
    // with, else the window the program's modal windows open over.
    const QWidget* active = QApplication::activeWindow();
    if (active && active != this && active->isVisible())
        return;
    for (QWidget* next : {returnTo_.data(), dialog_.data(), ModalOwner()})
        if (next && next != this && next->isVisible()) {
            next->activateWindow();
            return;
        }
}

void ShowHelpWindow(const QString& page)
{
    QPointer<THelpWindow>& window = HelpWindow();
    if (!window)
        window = new THelpWindow;
    window->ReturnTo(QApplication::activeWindow());
    window->StayWith(QApplication::activeModalWidget());
    window->ShowPage(page);
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

THelpWindow* CurrentHelpWindow()
{
    return HelpWindow();
}

void FreeHelpWindow()
{
    delete HelpWindow().data();
}
