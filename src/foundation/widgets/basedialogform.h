#pragma once
// The ancestor of the program's small dialogs: Arial 11 pixels, and placed
// when first shown in the middle of the screen's width and a third of the way
// down its height. A dialog that keeps a place of its own clears
// placeOnScreen before it is shown.

#include <QDialog>

// (screen − form) / 2 across and (screen − form) / 3 down, both rounded
// toward zero, from the screen's top left corner.
QPoint BaseDialogPlace(const QRect& screen, const QSize& form);

class TBaseDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaseDialogForm(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    // The placement on the first show.
    virtual void FormCreate();

    bool placeOnScreen = true;

private:
    bool placed_ = false;
};
