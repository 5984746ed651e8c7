/*
 * Makes a label whose caption is a single anchor; a mouse click arrives through linkActivated,
 * while Enter, Return and the space bar arrive through keyPressEvent, and both end in Click, which
 * runs the stored action if there is one. Painting adds the focus frame round the whole label.
 */
#include "hyperlinklabel.h"

#include "foundation/shellexec.h"
#include "foundation/widgets/focusstyle.h"

#include <QKeyEvent>
#include <QPainter>

THyperlinkLabel::THyperlinkLabel(const QString& caption, std::function<void()> onClick, QWidget* parent)
    : QLabel(parent), onClick_(std::move(onClick))
{
    setTextFormat(Qt::RichText);
    setCursor(Qt::PointingHandCursor);
    // The label is the link: Tab stops on it once and the frame shows it
    // (a label's own keyboard links take a second Tab before they show).
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setFocusPolicy(Qt::StrongFocus);
    SetCaption(caption);
    connect(this, &QLabel::linkActivated, this, [this] { Click(); });
}

void THyperlinkLabel::SetCaption(const QString& caption)
{
    // The href only makes the caption an anchor; escaping keeps a caption such as "a<b" from being
    // read as markup.
    setText(QStringLiteral("<a href=\"#\" style=\"color:#0000ff; text-decoration:underline\">") +
            caption.toHtmlEscaped() + QStringLiteral("</a>"));
}

void THyperlinkLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: Click(); return;
    default: QLabel::keyPressEvent(event);
    }
}

void THyperlinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    DrawFocusFrame(*this, painter, rect());
}

void THyperlinkLabel::Click()
{
    if (onClick_)
        onClick_();
}

THyperlinkLabel* WebLinkLabel(const QString& address, QWidget* parent)
{
    // The address is captured by value, so the action still has it after this call returns.
    return new THyperlinkLabel(address, [address] { OpenURL(address); }, parent);
}
