#pragma once
// The splash screen: shown without blocking while the main window starts
// (tab changes wait until it is gone) and again, as a box of its own, as
// the About box.

#include <QWidget>

class QLabel;
class QTimer;

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    TSplashForm();

    QLabel* TitleLabel = nullptr;
    QLabel* NoticeLabel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* DataDateLabel = nullptr;
    QLabel* WaitLabel = nullptr;
    QTimer* Timer1 = nullptr;

    // A key went down while the About box showed.
    bool KeyDownEvent = false;
    // One of the two release calls has happened.
    bool OkToFreeSplashScreen = false;

    // The timer's first tick: it stops and makes its release call.
    void Timer1Timer();
};

// Creates the start-up splash (replacing none) and fills it; Show: shows it
// and lets pending events run.
TSplashForm* CreateSplash(bool show);
// Shows the start-up splash and starts its timer: it stays at least five
// seconds, and at least until the main window has made its release call.
void ShowSplash();
// One of the two release calls; the second frees the splash and lets tabs
// change. Nothing happens without a start-up splash.
void ReleaseSplash();
// The start-up splash while it exists, else none.
TSplashForm* CurrentSplash();
// Frees the start-up splash at once, released or not (the main window
// goes, or the start-up ended early).
void DiscardSplash();

// The About box: the splash with "(Data Updated Quarterly)". A key pressed
// and released, or a click of the left button anywhere in the program,
// closes it. It never touches the start-up splash, which goes its own way
// when About is opened while it still shows.
void ShowAbout();
// The About box while it shows, else none.
TSplashForm* AboutBox();
