#pragma once
// Whether texts stand in a page (a report's text, a document's plain text)
// one after the other, each after the end of the one before; the failure
// names the first one missing.

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

inline ::testing::AssertionResult InOrder(const QString& page, const QStringList& texts)
{
    qsizetype from = 0;
    for (const QString& text : texts) {
        const qsizetype at = page.indexOf(text, from);
        if (at < 0)
            return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" missing after position " << from
                                                 << " in:\n"
                                                 << page.toStdString();
        from = at + text.size();
    }
    return ::testing::AssertionSuccess();
}
