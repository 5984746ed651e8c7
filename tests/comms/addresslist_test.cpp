#include "comms/addresslist.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressList, ParsesTheBoxesTextsIntoRecipients)
{
    const struct {
        const char* text;
        QStringList entries;
    } cases[] = {
        {"a@x.com; b@y.com", {"a@x.com", "b@y.com"}},
        // No blank after the separator: still two (a text without blanks is
        // split at its separators too, else it would stay one entry
        // "a@x.com;b@y.com").
        {"a@x.com;b@y.com", {"a@x.com", "b@y.com"}},
        {"a@x.com,b@y.com", {"a@x.com", "b@y.com"}},
        {"a@x.com\tb@y.com", {"a@x.com", "b@y.com"}},
        // Split at the blank that follows the first "@".
        {"a@x.com b@y.com", {"a@x.com", "b@y.com"}},
        // A display name of two words before an address is an entry of its own.
        {"John Smith john@x.com", {"John Smith", "john@x.com"}},
        // A quoted display name is one name, whatever it holds.
        {"\"Smith, John\" <john@example.org>", {"\"Smith, John\"", "<john@example.org>"}},
        {"\"Smith; J. @ Home\" <john@example.org>, a@x.com",
         {"\"Smith; J. @ Home\"", "<john@example.org>", "a@x.com"}},
        {"\"Say \\\"hi\\\", Bob\" <bob@x.com>", {"\"Say \\\"hi\\\", Bob\"", "<bob@x.com>"}},
        // A quote that never closes quotes nothing.
        {"\"Smith, John <john@example.org>", {"\"Smith", "John", "<john@example.org>"}},
        {";, a@x.com", {"a@x.com"}},
        {"  a@x.com ;  ", {"a@x.com"}},
        {"Ann;Bob", {"Ann", "Bob"}},
        // A one-character piece is no recipient, but the rest is still read.
        {"x; a@b.com", {"a@b.com"}},
        {"a@b.com; x; c@d.com", {"a@b.com", "c@d.com"}},
        {"x", {}},
        {"", {}},
        {" ; , ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList entries{QStringLiteral("left over")};
        ParseAddressList(QString::fromUtf8(c.text), entries);
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(AddressList, FindsWhereTheFirstRecipientEnds)
{
    const struct {
        const char* text;
        int position;
    } cases[] = {
        {"a@x.com; b@y.com", 8},     // the ";" before the blank
        {"a@x.com;b@y.com", 8},      // the ";" with no blank anywhere
        {"a@x.com b@y.com", 8},      // the blank after the "@"
        {"John Smith john@x.com", 11}, // the last blank before the "@"
        {"\"Smith, John\" <j@x.com>", 14}, // the blank after the quoted name
        {"\"a;b\"", 0},
        {"Ann;Bob", 4},              // no "@" at all
        {"a@x.com", 0},
        {"Ann", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NextAddressSeparator(QString::fromUtf8(c.text)), c.position);
    }
}

TEST(AddressList, ADisplayNameLosesTheQuotesTypedAroundIt)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"\"Smith, John\"", "Smith, John"},
        {" Ann Smith ", "Ann Smith"},
        {"\"Say \\\"hi\\\"\" Bob", "Say \"hi\" Bob"},
        {"O\\Brien", "O\\Brien"}, // a backslash outside quotes is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DisplayName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name));
    }
}

TEST(AddressList, SplitsAtSemicolonsIntoASortedListWithEachOnce)
{
    const struct {
        const char* text;
        QStringList entries;
    } cases[] = {
        {" b@y.com; A@x.com;a@X.com;; c@z.com; ", {"A@x.com", "b@y.com", "c@z.com"}},
        {";", {}},
        {"", {}},
        // A ";" between quotes belongs to the display name, as for
        // ParseAddressList.
        {"\"Neil; Pat\" <pat@example.org>", {"\"Neil; Pat\" <pat@example.org>"}},
        {"b@y.com; \"Neil; Pat\" <pat@example.org>;", {"\"Neil; Pat\" <pat@example.org>", "b@y.com"}},
        {"\"Say \\\"a;b\\\"\" <c@d.com>; e@f.com", {"\"Say \\\"a;b\\\"\" <c@d.com>", "e@f.com"}},
        // A quote that never closes quotes nothing.
        {"\"Neil; Pat <pat@example.org>", {"\"Neil", "Pat <pat@example.org>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList list{QStringLiteral("left over")};
        SplitAddresses(QString::fromUtf8(c.text), list);
        EXPECT_EQ(list, c.entries);
    }
}

TEST(AddressList, TellsPlainAddressesFromOtherText)
{
    const struct {
        const char* entry;
        bool plain;
    } cases[] = {
        {"a@x.com", true},
        {"first.last+tag@sub.example.org", true},
        {"John Smith", false},
        {"<a@x.com>", false},
        {"a@x.com\r\nRCPT TO:<b@y.com>", false},
        {"a b@x.com", false},
        {"a@@x.com", false},
        {"@x.com", false},
        {"a@", false},
        {"\"a\"@x.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(IsPlainAddress(QString::fromUtf8(c.entry)), c.plain);
    }
    EXPECT_EQ(AddressOfEntry(QStringLiteral(" John Smith <john@x.com> ")), QStringLiteral("john@x.com"));
    EXPECT_EQ(AddressOfEntry(QStringLiteral("john@x.com")), QStringLiteral("john@x.com"));
}

} // namespace
