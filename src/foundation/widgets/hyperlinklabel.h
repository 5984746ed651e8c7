#pragma once
// A label that reads as a web link (blue, underlined, the hand cursor) and
// runs its action when clicked, or when Enter or the space bar is pressed
// while it has the focus (one Tab stop, framed while it has the focus).

#include <QLabel>
#include <functional>

class THyperlinkLabel : public QLabel {
    Q_OBJECT
public:
    THyperlinkLabel(const QString& caption, std::function<void()> onClick, QWidget* parent = nullptr);
    void SetCaption(const QString& caption);
    // What a click does (tests click through it).
    void Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onClick_;
};

// A link that opens Address in the browser and shows it as its caption.
THyperlinkLabel* WebLinkLabel(const QString& address, QWidget* parent);
