/*
 * Builds and runs the standard message box as a QDialog: an optional style icon beside a
 * word-wrapped, selectable plain-text message, above a centred row of buttons built from the
 * request. Each button closes the dialog with its modal result, except Help, which shows the
 * request's help topic and leaves the box open. Escape and the close box go through reject to a
 * result chosen once, at construction. WidgetMessagePresenter builds one form per request and runs
 * it through RunModal.
 */
#include "messageform.h"

#include "modalwindow.h"

#include "foundation/shellexec.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Sets hasIcon as well as returning a pixmap; for mtCustom it reports false, and the returned
// pixmap is then not used by the caller.
QStyle::StandardPixmap IconOf(TMsgDlgType type, bool& hasIcon)
{
    hasIcon = true;
    switch (type) {
    case TMsgDlgType::mtWarning: return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError: return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation: return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom: break;
    }
    hasIcon = false;
    return QStyle::SP_MessageBoxInformation;
}

// The button that Escape and the close box press.
int EscapeResultOf(const TMsgDlgButtons& buttons)
{
    // The order sets the precedence: with Yes, No and Cancel, Escape gives Cancel; with only Yes
    // and No, it gives No. With none of the three, it gives mrCancel.
    for (TMsgDlgBtn button : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK})
        if (buttons.contains(button))
            return ModalResultOf(button);
    return mrCancel;
}

// A word-wrapped label asks for a narrow width of its own, which wraps one
// sentence over three or four lines. The message gets the width a desktop
// message box gives its text: as wide as its longest line, up to about 450
// pixels, and wrapped there.
void FitMessageWidth(QLabel* text)
{
    constexpr int kWrapWidth = 450;
    int longest = 0;
    const QFontMetrics metrics(text->font());
    // Splits on every line-break style, so "\r\n" counts as one break and each line is measured
    // alone.
    for (const QString& line : text->text().split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n"))))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // For example, a longest line of 300 px gives a minimum of 301 px, while a 700 px line is held
    // to 450 px and wraps there.
    text->setMinimumWidth(std::min(longest + 1, kWrapWidth));
    text->setMaximumWidth(kWrapWidth);
}

} // namespace

TMessageForm::TMessageForm(const MessageBoxRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), escapeResult_(EscapeResultOf(request.buttons))
{
    setWindowTitle(request.caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* text = new QLabel(request.message);
    text->setObjectName(QStringLiteral("Message"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* messageRow = new QHBoxLayout;
    bool hasIcon = false;
    const QStyle::StandardPixmap pixmap = IconOf(request.type, hasIcon);
    if (hasIcon) {
        auto* icon = new QLabel;
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        messageRow->addWidget(icon);
    }
    messageRow->addWidget(text, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    for (int i = 0; i < request.buttons.size(); ++i) {
        const TMsgDlgBtn kind = request.buttons[i];
        // A caption at the same index replaces the standard caption, and a missing entry falls
        // back to it.
        auto* button = new QPushButton(request.buttonCaptions.value(i, StandardButtonCaption(kind)));
        const int result = ModalResultOf(kind);
        if (kind == TMsgDlgBtn::mbHelp) {
            connect(button, &QPushButton::clicked, this, [this] { ShowHelpContext(request_.helpContext); });
        } else {
            connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        }
        // Only the first button whose result matches becomes the default. With mrNone, no button
        // is the default.
        if (request.defaultResult != mrNone && result == request.defaultResult && !defaultButton_) {
            defaultButton_ = button;
            button->setDefault(true);
        }
        buttons_ << button;
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(messageRow);
    layout->addLayout(buttonRow);
    // The dialog takes its layout's size hint, so the label widths set just below decide how wide
    // the dialog is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FitMessageWidth(text);
}

void TMessageForm::reject()
{
    done(escapeResult_);
}

void TMessageForm::keyPressEvent(QKeyEvent* event)
{
    // F1 acts only when a help topic is set; otherwise the key goes to QDialog as usual.
    if (event->key() == Qt::Key_F1 && request_.helpContext != 0) {
        ShowHelpContext(request_.helpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMessageForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after Qt has placed the window. When screen() is null, the primary screen is used
    // instead.
    if (request_.centredOnScreen || !parentWidget()) {
        const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
        QRect frame = frameGeometry();
        frame.moveCenter(shownOn->geometry().center());
        move(frame.topLeft());
    }
}

int WidgetMessagePresenter::Present(const MessageBoxRequest& request)
{
    TMessageForm form(request);
    return RunModal(form);
}
