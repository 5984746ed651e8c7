#pragma once
// Every message box of the program goes through one presenter. The desktop
// presenter shows a real dialog; tests install a scripted one that records
// each box and answers as the test chose.

#include <QList>
#include <QString>
#include <QStringList>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };

using TMsgDlgButtons = QList<TMsgDlgBtn>;

// Modal results: what a box returns for the button pressed.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11,
};

// The result a button returns; the Help button returns none (it shows help).
int ModalResultOf(TMsgDlgBtn button);
// The standard caption of a button ("&Yes", "OK", ...).
QString StandardButtonCaption(TMsgDlgBtn button);
// The caption a box of this kind gets when its caller names none.
QString StandardDialogCaption(TMsgDlgType type);

struct MessageBoxRequest {
    QString caption;
    QString message;
    TMsgDlgType type = TMsgDlgType::mtInformation;
    TMsgDlgButtons buttons;       // in the order they are shown
    QStringList buttonCaptions;   // one per button, standard captions unless renamed
    int defaultResult = mrNone;   // the default and focused button; none when no button matches
    int helpContext = 0;
    bool centredOnScreen = false;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the box modally and returns the modal result of the button pressed.
    virtual int Present(const MessageBoxRequest& request) = 0;
};

// Installs the presenter every box goes to (not owned); nullptr restores the
// fallback, which writes the box to standard error and answers with the
// default button (or the first button when none is the default).
void SetMessagePresenter(MessagePresenter* presenter);
MessagePresenter* CurrentMessagePresenter();

// The standard box for Msg with the given kind and buttons, captioned Caption
// (the kind's standard caption when empty).
int MessageDialog(const QString& caption, const QString& msg, TMsgDlgType dlgType, const TMsgDlgButtons& buttons,
                  int defaultResult, int helpCtx);

// As MessageDialog, with renamed buttons: each button takes the caption at
// the index of the first entry of Buttons with the same modal result, when
// Captions has an entry there. The box is centred on the screen.
int MessageDialogCaptions(const QString& caption, const QString& msg, TMsgDlgType dlgType,
                          const TMsgDlgButtons& buttons, int helpCtx, int defaultResult, const QStringList& captions);
