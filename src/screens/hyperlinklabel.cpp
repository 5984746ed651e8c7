/*
 * A QLabel that shows its caption as one blue, underlined rich-text link. Activating it by mouse
 * or keyboard calls the stored callback instead of following the "#" target. WebLinkLabel shows an
 * address and opens it when clicked.
 */
#include "hyperlinklabel.h"

#include "foundation/shellexec.h"

THyperlinkLabel::THyperlinkLabel(const QString& caption, std::function<void()> onClick, QWidget* parent)
    : QLabel(parent), onClick_(std::move(onClick))
{
    setTextFormat(Qt::RichText);
    setCursor(Qt::PointingHandCursor);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    SetCaption(caption);
    connect(this, &QLabel::linkActivated, this, [this] { Click(); });
}

void THyperlinkLabel::SetCaption(const QString& caption)
{
    // The caption is escaped so that its characters are never taken as markup.
    setText(QStringLiteral("<a href=\"#\" style=\"color:#0000ff; text-decoration:underline\">") +
            caption.toHtmlEscaped() + QStringLiteral("</a>"));
}

void THyperlinkLabel::Click()
{
    if (onClick_)
        onClick_();
}

THyperlinkLabel* WebLinkLabel(const QString& address, QWidget* parent)
{
    return new THyperlinkLabel(address, [address] { OpenURL(address); }, parent);
}
