// Template files plain and enciphered, the input buffers and the tokenizer.

#include "reportfixture.h"

#include "foundation/datafiles.h"
#include "platform/exceptions.h"
#include "report/templatebuffer.h"
#include "report/templatecipher.h"
#include "support/scriptedpresenter.h"
#include "support/testfolder.h"

#include <gtest/gtest.h>

namespace {

// Builds a byte array from small integers, one byte each, so the tables can write bytes such as 0
// or 0xff without escape sequences.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Worked by hand from the key stream: seed 8043519, state := state *
// 134775813 + 1 mod 2^32, key := (state * 255) >> 32 plus 1. The first
// keys are 36, 153, 255, 194, 243, 227, 236, 147, 25, 192, 204, 37, 242.
const QByteArray kPlain = QByteArrayLiteral("{FONT(B)}Hi\r\n");
const QByteArray kEnciphered = Bytes({0x00, 0x0d, 0x00, 0x00, 0x00, 0x5f, 0xdf, 0xb0, 0x8c, 0xa7, 0xcb, 0xae, 0xba,
                                      0x64, 0x88, 0xa5, 0x28, 0xf8});

TEST(TemplateCipher, DeciphersAndEnciphersTheHandWorkedVector)
{
    // The two directions must agree byte for byte, so any change to the seed, the multiplier or
    // the key formula fails at least one of them.
    EXPECT_EQ(DecipherTemplate(kEnciphered), kPlain);
    EXPECT_EQ(EncipherTemplate(kPlain), kEnciphered);
}

TEST(TemplateCipher, RefusesWhatTheFormatCannotHold)
{
    struct Case {
        const char* what;
        QByteArray file;
        bool valid;
    };
    // A valid file with one extra byte appended, so the stored length no longer matches the body.
    QByteArray longer = kEnciphered;
    longer.append('\x41');
    // Header layout as these cases probe it: one byte that must be 0, a four-byte length stored
    // low byte first (0, 1, 0, 0, 0 declares one byte), then exactly that many enciphered bytes,
    // with one byte short or too many refused. After deciphering, only bytes 9 to 127 are
    // accepted, so 8 and 128 fail while TAB and 127 pass. XOR with 36, the first key, enciphers a
    // one-byte body by hand.
    const Case cases[] = {
        {"empty template", Bytes({0, 0, 0, 0, 0}), true},
        {"no bytes at all", QByteArray(), false},
        {"first byte not 0", Bytes({1, 0, 0, 0, 0}), false},
        {"length field cut short", Bytes({0, 0, 0}), false},
        {"one byte missing", kEnciphered.left(kEnciphered.size() - 1), false},
        {"one byte too many", longer, false},
        {"negative length", Bytes({0, 0xff, 0xff, 0xff, 0xff}), false},
        {"plain byte 8", Bytes({0, 1, 0, 0, 0, 8 ^ 36}), false},
        {"plain byte 128", Bytes({0, 1, 0, 0, 0, 128 ^ 36}), false},
        {"plain byte 9 (TAB)", Bytes({0, 1, 0, 0, 0, 9 ^ 36}), true},
        {"plain byte 127", Bytes({0, 1, 0, 0, 0, 127 ^ 36}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecipherTemplate(c.file).has_value(), c.valid) << c.what;
    // A valid file also yields its content, here the single TAB.
    EXPECT_EQ(DecipherTemplate(Bytes({0, 1, 0, 0, 0, 9 ^ 36})), QByteArray("\t"));
}

TEST(TemplateCipher, EncipheringRefusesBytesOutside9To127)
{
    // bad receives the index of the first byte outside 9 to 127. Starting it at -1 shows that the
    // call wrote it.
    qsizetype bad = -1;
    // 0x08 at index 2 is one below TAB.
    EXPECT_FALSE(EncipherTemplate(QByteArray("ab\x08", 3), &bad));
    EXPECT_EQ(bad, 2);
    // Both 0xe9 bytes are above 127, and only the first one, at index 0, is reported.
    EXPECT_FALSE(EncipherTemplate(QByteArray("\xe9t\xe9"), &bad));
    EXPECT_EQ(bad, 0);
    // NUL at index 1. The explicit length 3 keeps the bytes that a C string would cut off.
    EXPECT_FALSE(EncipherTemplate(QByteArray("a\0b", 3), &bad));
    EXPECT_EQ(bad, 1);
    // Every allowed byte once, 119 of them, so the round trip covers the whole range.
    const QByteArray all = [] {
        QByteArray b;
        for (int c = 9; c <= 127; ++c)
            b.append(char(c));
        return b;
    }();
    EXPECT_EQ(DecipherTemplate(*EncipherTemplate(all)), all);
}

// Every word of a buffer up to the one that meets its end.
QStringList WordsOf(TBuffer& buffer)
{
    QStringList words;
    // ReadTemplateWord is called until it sets eob, and that last word is kept, which is why
    // trailing blanks show up as a final empty word. The guard of 100 keeps a tokenizer that never
    // sets eob from hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        words << ReadTemplateWord(buffer);
        if (buffer.eob)
            break;
    }
    return words;
}

QStringList Words(const QString& input)
{
    // The QString overload tokenizes through an appendable buffer and the QByteArray one through a
    // file buffer. The table below uses the byte path.
    TVariableBuffer buffer;
    buffer.Append(input);
    return WordsOf(buffer);
}

QStringList Words(const QByteArray& bytes)
{
    TFileBuffer buffer(bytes);
    return WordsOf(buffer);
}

TEST(Tokenizer, CutsInputIntoWords)
{
    struct Case {
        const char* what;
        QByteArray input;
        QStringList words;
    };
    const QString crlf = QStringLiteral("\r\n");
    // Leading blanks stay at the front of the word they precede, and blanks before a line end or
    // the end of input are dropped. CR LF, TAB and form feed each come out as a word of their own,
    // while blanks inside {...} or <...> do not split a word.
    const Case cases[] = {
        {"blanks: leading kept, trailing dropped", "  one two  ", {"  one", " two", ""}},
        {"blank inside a command and leading blanks", "  {FONT(1 B)}ab cd", {"  {FONT(1 B)}ab", " cd"}},
        {"blank inside a variable", "x<a b>y z", {"x<a b>y", " z"}},
        {"CR LF is a word of its own", "abc\r\ndef", {"abc", crlf, "def"}},
        {"CR LF at the end", "abc\r\n", {"abc", crlf, ""}},
        {"a CR as the last byte still gives the line end", "abc\r", {"abc", crlf}},
        // A lone CR ends the line; the character after it is not swallowed.
        {"a lone CR", "abc\rdef", {"abc", crlf, "def"}},
        {"blanks before a line end are dropped", "ab   \r\nc", {"ab", crlf, "c"}},
        {"a lone LF is an ordinary character", "abc\ndef ghi", {"abc\ndef", " ghi"}},
        {"{{ opens no command", "{{ x", {"{{", " x"}},
        {"<< opens no variable", "<< x", {"<<", " x"}},
        {"<<< opens a variable after the literal", "<<<a b>", {"<<<a b>"}},
        {"the join command is an ordinary word here", "a{|}\r\nb", {"a{|}", crlf, "b"}},
        {"TAB after text", "abc\tdef", {"abc", "\t", "def"}},
        {"TAB after blanks drops them", "  \tx", {"\t", "x"}},
        {"form feed", "ab\fcd", {"ab", "\f", "cd"}},
        {"NUL is an ordinary character", QByteArray("a\0b c", 5), {QString(QChar(u'a')) + QChar(0) + "b", " c"}},
        {"8-bit bytes are the first 256 code points", "\xe9t\xe9", {QString::fromLatin1("\xe9t\xe9")}},
        {"empty input", "", {""}},
    };
    // Byte input goes through TFileBuffer, where each byte becomes the code point of the same
    // value, as the 8-bit case shows.
    for (const Case& c : cases)
        EXPECT_EQ(Words(c.input), c.words) << c.what;
}

TEST(Tokenizer, StoredCommandsTravelUntouched)
{
    // A stored command whose slot is 32 (a blank in the old encoding) or 60
    // ("<") must neither end the word nor open a variable.
    const QString word = QStringLiteral("a") + Stored(cmdFONT, 32) + Stored(cmdXPOS, 60) + QStringLiteral("b");
    // The stored slots 32 and 60 stay inside the first word. Only the real blank before c starts
    // the second.
    EXPECT_EQ(Words(word + QStringLiteral(" c")), (QStringList{word, QStringLiteral(" c")}));
}

TEST(Tokenizer, WordStartIsRemembered)
{
    TFileBuffer buffer(QByteArrayLiteral("ab  cd"));
    ReadTemplateWord(buffer);
    // prevPtr holds where the last word began: 0 for "ab", then 2 for "  cd", because the leading
    // blanks belong to that word.
    EXPECT_EQ(buffer.prevPtr, 0);
    EXPECT_EQ(ReadTemplateWord(buffer), QStringLiteral("  cd"));
    EXPECT_EQ(buffer.prevPtr, 2);
}

TEST(VariableBuffer, GivesItsStorageBackWhenReadAndStaysWithinItsLimit)
{
    TVariableBuffer buffer;
    buffer.Append(QStringLiteral("ab"));
    // Read returns true and leaves the character in chBuf while one is left. Position is the read
    // index.
    ASSERT_TRUE(buffer.Read());
    buffer.Append(QStringLiteral("c")); // appended behind, read index kept
    // After reading a, the read index is 1, so the append did not reset it.
    EXPECT_EQ(buffer.Position(), 1);
    ASSERT_TRUE(buffer.Read());
    ASSERT_TRUE(buffer.Read());
    EXPECT_EQ(buffer.chBuf, u'c');
    // Reading past the end returns false and frees the storage. IsEmpty then holds, and the next
    // Append starts again at 0.
    EXPECT_FALSE(buffer.Read());
    EXPECT_TRUE(buffer.IsEmpty());
    buffer.Append(QStringLiteral("d")); // a fresh start
    EXPECT_EQ(buffer.Position(), 0);

    THeaderBuffer recording;
    recording.Append(QStringLiteral("x"));
    ASSERT_TRUE(recording.Read());
    EXPECT_FALSE(recording.Read());
    EXPECT_FALSE(recording.IsEmpty()); // a recording is kept for the next page

    TVariableBuffer big;
    // A QString takes two bytes per character, so this fills kLimitBytes minus 2 bytes. Two more
    // characters add 4 bytes, 2 past the limit, which throws.
    big.Append(QString(TVariableBuffer::kLimitBytes / 2 - 1, QLatin1Char('x')));
    EXPECT_THROW(big.Append(QStringLiteral("yz")), ERPCexception);
}

TEST(TemplatePath, BareNamesLiveInTheProgramFolder)
{
    TestFolder folder;
    // A bare name resolves through DataPath. Absolute paths in either slash style come back
    // unchanged.
    EXPECT_EQ(TemplatePath(QStringLiteral("ZdTable.prt")), DataPath(QStringLiteral("ZdTable.prt")));
    EXPECT_EQ(TemplatePath(QStringLiteral("/opt/x/ZideZore.Prt")), QStringLiteral("/opt/x/ZideZore.Prt"));
    EXPECT_EQ(TemplatePath(QStringLiteral("C:\\x\\a.prt")), QStringLiteral("C:\\x\\a.prt"));
}

// Drains a buffer character by character until Read reports the end.
QString ReadAll(TFileBuffer& buffer)
{
    QString out;
    while (buffer.Read())
        out += QChar(buffer.chBuf);
    return out;
}

TEST(OpenTemplate, PlainEncipheredAndStreamTemplates)
{
    TestFolder folder;
    folder.WriteFile(QStringLiteral("program/Plain.prt"), kPlain);
    folder.WriteFile(QStringLiteral("program/Secret.prt"), kEnciphered);

    // The fourth argument selects deciphering for named files. The third decides whether a stream
    // is rewound first.
    auto plain = TPfReport::OpenTemplate(nullptr, QStringLiteral("Plain.prt"), true, false);
    EXPECT_EQ(ReadAll(*plain), QString::fromLatin1(kPlain));
    auto secret = TPfReport::OpenTemplate(nullptr, QStringLiteral("Secret.prt"), true, true);
    EXPECT_EQ(ReadAll(*secret), QString::fromLatin1(kPlain));

    // A stream is always plain, and read from where it stands unless reset.
    QBuffer stream;
    stream.setData(QByteArrayLiteral("abcdef"));
    stream.open(QIODevice::ReadOnly);
    stream.seek(2);
    // Deciphering is requested, yet the stream is read as plain text from position 2.
    auto fromHere = TPfReport::OpenTemplate(&stream, QString(), false, true);
    EXPECT_EQ(ReadAll(*fromHere), QStringLiteral("cdef"));
    stream.seek(2);
    auto rewound = TPfReport::OpenTemplate(&stream, QString(), true, true);
    EXPECT_EQ(ReadAll(*rewound), QStringLiteral("abcdef"));
}

TEST(OpenTemplate, InvalidOrMissingFilesFail)
{
    TestFolder folder;
    ScriptedPresenter boxes;
    // A header with only part of its body.
    folder.WriteFile(QStringLiteral("program/Cut.prt"), kEnciphered.left(9));
    // Invalid content shows a single error box with an OK button, then aborts the print with
    // EPrintAborted.
    EXPECT_THROW(TPfReport::OpenTemplate(nullptr, QStringLiteral("Cut.prt"), true, true), EPrintAborted);
    EXPECT_EQ(boxes.Messages(), QStringList{QStringLiteral("Invalid printer file (enc).")});
    ASSERT_EQ(boxes.Boxes().size(), 1);
    EXPECT_EQ(boxes.Boxes()[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.Boxes()[0].buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});

    // A missing file raises EFOpenError whether or not deciphering is requested.
    EXPECT_THROW(TPfReport::OpenTemplate(nullptr, QStringLiteral("Missing.prt"), true, false), EFOpenError);
    EXPECT_THROW(TPfReport::OpenTemplate(nullptr, QStringLiteral("Missing.prt"), true, true), EFOpenError);
}

} // namespace
