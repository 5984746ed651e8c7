/*
 * Builds a MessageBoxRequest from a caller's arguments and hands it to the installed presenter, or
 * to one that writes to standard error when none is installed. BuildRequest puts the buttons in
 * enum order and fills in the standard button captions and the kind's caption. It keeps the
 * default only when a shown button returns it. MessageDialogCaptions then swaps in the caller's
 * captions and centres the box. Each box is presented while a TBusyGuard is held.
 */
#include "messagedialog.h"

#include "busyguard.h"

#include <QTextStream>
#include <cstdio>

namespace {

class StandardErrorPresenter : public MessagePresenter {
public:
    // Prints "caption: message" and picks the answer itself: the default result when a button
    // returns it, else the first shown button's result, else mrNone when there are no buttons.
    int Present(const MessageBoxRequest& request) override
    {
        QTextStream err(stderr);
        err << request.caption << ": " << request.message << '\n';
        if (request.defaultResult != mrNone)
            for (TMsgDlgBtn button : request.buttons)
                if (ModalResultOf(button) == request.defaultResult)
                    return request.defaultResult;
        return request.buttons.isEmpty() ? mrNone : ModalResultOf(request.buttons.first());
    }
};

// A static instance, so CurrentMessagePresenter can hand out its address at any time.
StandardErrorPresenter fallbackPresenter;
MessagePresenter* installedPresenter = nullptr;

// A box counts as an open modal window for as long as its presenter has it,
// whatever the presenter is (a scripted one shows no window at all).
int PresentBox(const MessageBoxRequest& request)
{
    const TBusyGuard open;
    return CurrentMessagePresenter()->Present(request);
}

// Buttons appear in the standard order whatever order the caller listed them.
TMsgDlgButtons InStandardOrder(const TMsgDlgButtons& buttons)
{
    TMsgDlgButtons ordered;
    // Walks the enum from mbYes to mbClose, so {mbCancel, mbOK, mbOK} comes out as {mbOK,
    // mbCancel}, losing the caller's order and any duplicates.
    for (int b = int(TMsgDlgBtn::mbYes); b <= int(TMsgDlgBtn::mbClose); ++b)
        if (buttons.contains(TMsgDlgBtn(b)))
            ordered << TMsgDlgBtn(b);
    return ordered;
}

MessageBoxRequest BuildRequest(const QString& caption, const QString& msg, TMsgDlgType dlgType,
                               const TMsgDlgButtons& buttons, int defaultResult, int helpCtx)
{
    MessageBoxRequest request;
    request.caption = caption.isEmpty() ? StandardDialogCaption(dlgType) : caption;
    request.message = msg;
    request.type = dlgType;
    request.buttons = InStandardOrder(buttons);
    for (TMsgDlgBtn button : request.buttons)
        request.buttonCaptions << StandardButtonCaption(button);
    request.helpContext = helpCtx;
    // A default that no shown button returns becomes mrNone: default mrYes with buttons {mbOK,
    // mbCancel} gives none.
    request.defaultResult = mrNone;
    for (TMsgDlgBtn button : request.buttons)
        if (defaultResult != mrNone && ModalResultOf(button) == defaultResult)
            request.defaultResult = defaultResult;
    return request;
}

} // namespace

int ModalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes: return mrYes;
    case TMsgDlgBtn::mbNo: return mrNo;
    case TMsgDlgBtn::mbOK: return mrOk;
    case TMsgDlgBtn::mbCancel: return mrCancel;
    case TMsgDlgBtn::mbAbort: return mrAbort;
    case TMsgDlgBtn::mbRetry: return mrRetry;
    case TMsgDlgBtn::mbIgnore: return mrIgnore;
    case TMsgDlgBtn::mbAll: return mrAll;
    case TMsgDlgBtn::mbNoToAll: return mrNoToAll;
    case TMsgDlgBtn::mbYesToAll: return mrYesToAll;
    // Help returns no result, so it can never be the default, and the fallback presenter answers
    // mrNone when Help is the first button and no default is set.
    case TMsgDlgBtn::mbHelp: return mrNone;
    case TMsgDlgBtn::mbClose: return mrClose;
    }
    return mrNone;
}

QString StandardButtonCaption(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes: return QStringLiteral("&Yes");
    case TMsgDlgBtn::mbNo: return QStringLiteral("&No");
    case TMsgDlgBtn::mbOK: return QStringLiteral("OK");
    case TMsgDlgBtn::mbCancel: return QStringLiteral("Cancel");
    case TMsgDlgBtn::mbAbort: return QStringLiteral("&Abort");
    case TMsgDlgBtn::mbRetry: return QStringLiteral("&Retry");
    case TMsgDlgBtn::mbIgnore: return QStringLiteral("&Ignore");
    case TMsgDlgBtn::mbAll: return QStringLiteral("&All");
    case TMsgDlgBtn::mbNoToAll: return QStringLiteral("N&o to All");
    case TMsgDlgBtn::mbYesToAll: return QStringLiteral("Yes to &All");
    case TMsgDlgBtn::mbHelp: return QStringLiteral("&Help");
    case TMsgDlgBtn::mbClose: return QStringLiteral("&Close");
    }
    return {};
}

QString StandardDialogCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
    }
    // mtCustom, and any other value, gets the program's own caption.
    return QStringLiteral("Zentrimo");
}

void SetMessagePresenter(MessagePresenter* presenter)
{
    installedPresenter = presenter;
}

MessagePresenter* CurrentMessagePresenter()
{
    // Never null: without an installed presenter, the fallback answers.
    return installedPresenter ? installedPresenter : &fallbackPresenter;
}

int MessageDialog(const QString& caption, const QString& msg, TMsgDlgType dlgType, const TMsgDlgButtons& buttons,
                  int defaultResult, int helpCtx)
{
    return PresentBox(BuildRequest(caption, msg, dlgType, buttons, defaultResult, helpCtx));
}

int MessageDialogCaptions(const QString& caption, const QString& msg, TMsgDlgType dlgType,
                          const TMsgDlgButtons& buttons, int helpCtx, int defaultResult, const QStringList& captions)
{
    MessageBoxRequest request = BuildRequest(caption, msg, dlgType, buttons, defaultResult, helpCtx);
    request.centredOnScreen = true;
    // Example: buttons {mbNo, mbYes} with captions {"Discard", "Keep"} are shown as mbYes "Keep"
    // and then mbNo "Discard", since each shown button looks up its caller index by modal result.
    for (int shown = 0; shown < request.buttons.size(); ++shown) {
        const int result = ModalResultOf(request.buttons[shown]);
        for (int i = 0; i < buttons.size(); ++i) {
            if (ModalResultOf(buttons[i]) != result)
                continue;
            // A button whose caller index lies past the end of captions keeps its standard
            // caption.
            if (i < captions.size())
                request.buttonCaptions[shown] = captions[i];
            break;
        }
    }
    return PresentBox(request);
}
