#pragma once
// The program's help window: the help pages (HTML files of the program
// folder) shown in a browser of our own, with Back and Forward and the
// links between topics; one window, reused for every topic. Links to web
// addresses open in the desktop's browser. Escape and Ctrl+W close it.

#include <QPointer>
#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows the page (an HTML file) as the next step of the history.
    void ShowPage(const QString& fileName);

    QTextBrowser* Browser = nullptr;
    QToolButton* BackButton = nullptr;
    QToolButton* ForwardButton = nullptr;

    // Goes with Dialog (a modal window, or none) while it is open: a window
    // outside an open modal window would be blocked. When Dialog closes, the
    // help goes with the modal window still open under it, else with none,
    // and stays open. The help is no child of the dialog, only kept above
    // it: it is never freed with a dialog, nor does it hold on to one.
    void StayWith(QWidget* dialog);
    // The window to give the keyboard back to when the help closes: the
    // one that was active when it was asked for.
    void ReturnTo(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FollowLink(const QUrl& link);
    void UpdateTitle();

    QPointer<QWidget> dialog_;
    QPointer<QWidget> returnTo_;
};

// Shows Page in the help window, made on first use and reused afterwards,
// in front of the program's windows (a dialog that is open keeps working
// beside it).
void ShowHelpWindow(const QString& page);
// The help window; none before the first page and after it was closed for good.
THelpWindow* CurrentHelpWindow();
// Closes and frees the help window (at the end of the program).
void FreeHelpWindow();
