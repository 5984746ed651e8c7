#pragma once
// The standard message box: an icon for its kind, the message, and a row of
// buttons that each close the box with their modal result (Help shows the
// box's help topic instead). Escape presses Cancel, else No, else OK.

#include "foundation/messagedialog.h"

#include <QDialog>

class QPushButton;

class TMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TMessageForm(const MessageBoxRequest& request, QWidget* parent = nullptr);

    // The button that Enter presses; null when none is the default.
    QPushButton* DefaultButton() const { return defaultButton_; }
    QList<QPushButton*> Buttons() const { return buttons_; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MessageBoxRequest request_;
    QList<QPushButton*> buttons_;
    QPushButton* defaultButton_ = nullptr;
    int escapeResult_ = mrCancel;
};

// Shows every box as a TMessageForm over the active window.
class WidgetMessagePresenter : public MessagePresenter {
public:
    int Present(const MessageBoxRequest& request) override;
};
