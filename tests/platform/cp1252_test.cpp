/*
 * Tests the conversions between Windows-1252 bytes and QString in both directions: all 256 bytes,
 * single characters, and characters the code page cannot hold. It also tests DecodeUserText, which
 * reads text as UTF-8 when it starts with a BOM or is valid UTF-8.
 */
#include "platform/cp1252.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = FromCp1252(all);
    // One QChar per byte: no byte is dropped or becomes two characters.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToCp1252(text), all);
}

TEST(Cp1252, MapsTheHighControlRangeToItsCharacters)
{
    // 0x81 is an unassigned slot; it maps to U+0081, so it still round-trips.
    const std::pair<unsigned char, char16_t> cases[] = {
        {0x80, u'€'}, {0xA3, u'£'}, {0x8A, u'Š'}, {0x9A, u'š'}, {0x92, u'\u2019'}, {0xE9, u'é'},
        {0x24, u'$'}, {0x81, 0x0081}, {0x9F, u'Ÿ'},
    };
    for (const auto& [byte, ch] : cases) {
        EXPECT_EQ(Cp1252ToChar(byte), QChar(ch)) << int(byte);
        EXPECT_EQ(CharToCp1252(QChar(ch)), byte) << int(byte);
    }
    // Characters the code page cannot hold become "?".
    EXPECT_EQ(ToCp1252(QStringLiteral("Łódź")), QByteArray("?\xF3" "d?"));
    EXPECT_FALSE(CharFitsCp1252(QChar(u'Ł')));
    EXPECT_TRUE(CharFitsCp1252(QChar(u'€')));
    // Those characters, each once, in the order they come; a character
    // beyond 16 bits is one character.
    EXPECT_EQ(CharsNotInCp1252(QStringLiteral("Łódź Łaźnia")), QStringList({"Ł", "ź"}));
    EXPECT_EQ(CharsNotInCp1252(QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x8D\xB5")), QStringList{QString::fromUtf8("\xF0\x9F\x8D\xB5")});
    EXPECT_TRUE(CharsNotInCp1252(QStringLiteral("Zürich €")).isEmpty());
    EXPECT_EQ(CharsNotInCp1252(u"Łódź Łódź 😀 café €"), QStringList({"Ł", "ź", "😀"}));
}

TEST(DecodeUserText, RecognisesUtf8ByBomOrValidity)
{
    EXPECT_EQ(DecodeUserText(QByteArray("\xEF\xBB\xBFMontr\xC3\xA9" "al")), QStringLiteral("Montréal"));
    EXPECT_EQ(DecodeUserText(QByteArray("Montr\xC3\xA9" "al")), QStringLiteral("Montréal"));
    // The lone 0xE9 is not valid UTF-8, so the whole text is read as Windows-1252, where 0x80
    // becomes the euro sign.
    EXPECT_EQ(DecodeUserText(QByteArray("Montr\xE9" "al \x80")), QStringLiteral("Montréal €"));
    EXPECT_EQ(DecodeUserText(QByteArray("plain")), QStringLiteral("plain"));
}

} // namespace
