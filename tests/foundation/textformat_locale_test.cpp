// The number texts must not follow the C library's locale. QApplication sets
// that locale from the environment; this program runs with a German locale,
// whose decimal point is ",", and the texts must stay as everywhere else.

#include "foundation/textformat.h"
#include "support/qtprinters.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

TEST(FormattingUnderAGermanLocale, IgnoresTheLocale)
{
    // Without the locale this test proves nothing: make that a failure.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "de_DE.UTF-8 is not installed";

    EXPECT_EQ(RealToText(10, 2, false, 1234.5, true), QStringLiteral("  1,234.50"));
    EXPECT_EQ(RealToText(6, 1, true, -1.24, false), QStringLiteral("-001.2"));
    EXPECT_EQ(IntToText(6, false, true, 1234), QStringLiteral("  1,234"));
    EXPECT_DOUBLE_EQ(LenientStrToFloat(QStringLiteral("$1,234.56")), 1234.56);
    EXPECT_EQ(LenientStrToInt64(QStringLiteral("2.5")), 2);
    EXPECT_EQ(StrToDateFmt(QStringLiteral("10/01/2017"), QStringLiteral("mm/dd/yyyy"), u'/'), QDate(2017, 10, 1));
}

} // namespace
