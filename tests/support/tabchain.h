#pragma once
// The controls Tab and Shift+Tab visit in a window, as the keyboard's keys
// move the focus.

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>

#include "postedevents.h"

// Tab (Shift+Tab with Backwards) pressed again and again from the control
// with the focus: the controls it reaches, that one first, until it comes
// back (at most 60).
inline QList<QWidget*> TabChain(bool backwards = false)
{
    QList<QWidget*> chain;
    QWidget* focus = QApplication::focusWidget();
    while (focus && !chain.contains(focus) && chain.size() < 60) {
        chain << focus;
        // A control with parts of its own (a date's day, month and year)
        // takes Tab until its last part.
        QWidget* next = focus;
        for (int part = 0; next == focus && part < 8; ++part) {
            QTest::keyClick(focus, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            DeliverPostedEvents();
            next = QApplication::focusWidget();
        }
        focus = next;
    }
    return chain;
}

// A control's name in a test's words: a button's caption without "&", a
// label's buddy's object name, else its object name, else its class.
inline QString ControlName(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        return QString(button->text()).remove(QLatin1Char('&'));
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className());
}

inline QStringList ControlNames(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << ControlName(widget);
    return names;
}
