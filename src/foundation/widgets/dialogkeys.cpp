#include "dialogkeys.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const char kFirstFocusName[] = "zentrimo first focus";

// The controls a window names for its first focus, kept with the window.
class TFirstFocusChoice : public QObject {
public:
    TFirstFocusChoice(QWidget& window, std::function<QList<QWidget*>()> candidates)
        : QObject(&window), candidates_(std::move(candidates))
    {
        setObjectName(QLatin1String(kFirstFocusName));
    }
    QList<QWidget*> Candidates() const { return candidates_(); }

private:
    std::function<QList<QWidget*>()> candidates_;
};

TFirstFocusChoice* ChoiceOf(const QWidget& window)
{
    return dynamic_cast<TFirstFocusChoice*>(
        window.findChild<QObject*>(QLatin1String(kFirstFocusName), Qt::FindDirectChildrenOnly));
}

// Whether Control, a control of Area (a window, or a part of one such as a
// screen), can take the focus by the keyboard now.
bool TakesFocus(const QWidget* control, const QWidget& area)
{
    return control && area.isAncestorOf(control) && control->isVisible() && control->isEnabled() &&
           (control->focusPolicy() & Qt::TabFocus);
}

// A label that takes the keyboard is a link: Enter or Space on it opens
// what it names.
bool IsLink(const QWidget* control)
{
    return qobject_cast<const QLabel*>(control) != nullptr;
}

bool IsPushButton(const QWidget* control)
{
    return qobject_cast<const QPushButton*>(control) != nullptr;
}

QPushButton* DefaultButtonOf(const QWidget& area)
{
    for (QPushButton* button : area.findChildren<QPushButton*>())
        if (area.isAncestorOf(button) && button->isDefault())
            return button;
    return nullptr;
}

// The controls Tab reaches in Area, in its order.
QList<QWidget*> TabStops(QWidget& area)
{
    QList<QWidget*> stops;
    for (QWidget* w = area.nextInFocusChain(); w && w != &area; w = w->nextInFocusChain())
        if (TakesFocus(w, area) && !stops.contains(w))
            stops << w;
    return stops;
}

// What the focus would be on, but that Enter should not act on.
bool PoorStart(const QWidget* control, const QWidget* defaultButton, const QWidget& area)
{
    if (!TakesFocus(control, area) || IsLink(control))
        return true;
    return IsPushButton(control) && control != defaultButton && TakesFocus(defaultButton, area);
}

} // namespace

void SetFirstFocus(QWidget& window, std::function<QList<QWidget*>()> candidates)
{
    delete ChoiceOf(window);
    new TFirstFocusChoice(window, std::move(candidates));
}

QWidget* FirstFocusOf(QWidget& area)
{
    if (const TFirstFocusChoice* choice = ChoiceOf(area))
        for (QWidget* candidate : choice->Candidates())
            if (TakesFocus(candidate, area))
                return candidate;
    QPushButton* defaultButton = DefaultButtonOf(area);
    if (QWidget* given = area.focusWidget(); !PoorStart(given, defaultButton, area))
        return given;
    const QList<QWidget*> stops = TabStops(area);
    for (QWidget* stop : stops)
        if (!IsLink(stop) && !IsPushButton(stop))
            return stop;
    if (TakesFocus(defaultButton, area))
        return defaultButton;
    return stops.value(0);
}

TDialogKeys::TDialogKeys(QWidget& window) : window_(&window)
{
    window.installEventFilter(this);
}

bool TDialogKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Sent once the window and its controls are shown (their show events,
    // which may still enable or disable controls, have run), before it is
    // activated and the focus goes in.
    if (watched == window_ && event->type() == QEvent::ShowToParent) {
        // A button made the default before it was put into the window (in a
        // row of buttons added afterwards) is not the dialog's own default,
        // and the dialog would hand the default on to the last push button
        // that had the focus. Made its default again where it is now, it is
        // the one the dialog gives the default back to whenever a push
        // button that took it loses the focus.
        if (QPushButton* button = DefaultButtonOf(*window_)) {
            button->setDefault(false);
            button->setDefault(true);
        }
        if (QWidget* first = FirstFocusOf(*window_))
            first->setFocus(Qt::OtherFocusReason);
    }
    return QObject::eventFilter(watched, event);
}
