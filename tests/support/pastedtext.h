#pragma once
// A text put into a field as a user pastes it: a click into the field, all
// of its text selected and replaced from the clipboard, with real mouse and
// key events.

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

inline void ClickAndPaste(QWidget* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}
