#include "addresslist.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// S with each double-quoted string (its quotes included) replaced by letters
// of the same count: a display name the user quoted, such as
// "Smith, John", is one name whatever separators, blanks or "@" it holds.
// Inside quotes a backslash escapes the next character; a quote that never
// closes is an ordinary character.
QString OutsideQuotes(const QString& s)
{
    QString masked = s;
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] != QLatin1Char('"')) {
            ++i;
            continue;
        }
        qsizetype close = i + 1;
        while (close < s.size() && s[close] != QLatin1Char('"'))
            close += s[close] == QLatin1Char('\\') ? 2 : 1;
        if (close >= s.size())
            break;
        for (qsizetype k = i; k <= close; ++k)
            masked[k] = QLatin1Char('x');
        i = close + 1;
    }
    return masked;
}

} // namespace

int NextAddressSeparator(const QString& text)
{
    const QString s = OutsideQuotes(text);
    // Positions count from 1; 0 means "none".
    const auto position = [&s](QChar c) { return int(s.indexOf(c)) + 1; };
    int p = position(QLatin1Char(';'));
    if (p == 0)
        p = position(QLatin1Char('\t'));
    if (p == 0)
        p = position(QLatin1Char(','));
    const int a = position(QLatin1Char('@'));
    const int b = position(QLatin1Char(' '));
    // Without any blank the separator ends the address even after its "@":
    // "a@x.com;b@y.com" is two recipients, as "a@x.com; b@y.com" is.
    if ((p != 0 && (a >= p || b >= p || b == 0)) || a == 0)
        return p;
    if (b > a)
        return b;
    return int(s.lastIndexOf(QLatin1Char(' '), a - 1)) + 1;
}

void ParseAddressList(const QString& text, QStringList& list)
{
    list.clear();
    QString rest = text;
    const auto dropLeadingSeparators = [&rest] {
        rest = rest.trimmed();
        qsizetype skip = 0;
        while (skip < rest.size() && (rest[skip] == QLatin1Char(',') || rest[skip] == QLatin1Char(';')))
            ++skip;
        rest = rest.mid(skip).trimmed();
    };
    for (;;) {
        dropLeadingSeparators();
        if (rest.isEmpty())
            return;
        int n = NextAddressSeparator(rest);
        n = n != 0 ? n - 1 : int(rest.size());
        if (n > 1)
            list << rest.left(n).trimmed();
        // A piece of one character is no recipient, but what follows it
        // still is: dropping the rest would lose recipients unnoticed.
        rest.remove(0, std::max(n, 1));
    }
}

void SplitAddresses(const QString& text, QStringList& list)
{
    list.clear();
    QString trimmed = text.trimmed();
    if (trimmed.endsWith(QLatin1Char(';')))
        trimmed.chop(1);
    // A ";" inside a quoted display name separates nothing.
    const QString masked = OutsideQuotes(trimmed);
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype at = masked.indexOf(QLatin1Char(';')); at >= 0; at = masked.indexOf(QLatin1Char(';'), from)) {
        pieces << trimmed.mid(from, at - from);
        from = at + 1;
    }
    pieces << trimmed.mid(from);
    for (const QString& piece : std::as_const(pieces)) {
        const QString entry = piece.trimmed();
        if (entry.isEmpty())
            continue;
        const bool known = std::any_of(list.cbegin(), list.cend(), [&entry](const QString& kept) {
            return kept.compare(entry, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            list << entry;
    }
    std::sort(list.begin(), list.end(),
              [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) < 0; });
}

bool IsPlainAddress(const QString& entry)
{
    static const QRegularExpression plain(
        QStringLiteral("^[^\\s<>()\\[\\],;:\"@\\x00-\\x1f\\x7f]+@[^\\s<>()\\[\\],;:\"@\\x00-\\x1f\\x7f]+$"));
    return plain.match(entry).hasMatch();
}

QString AddressOfEntry(const QString& entry)
{
    const QString trimmed = entry.trimmed();
    const qsizetype open = trimmed.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && trimmed.endsWith(QLatin1Char('>')))
        return trimmed.mid(open + 1, trimmed.size() - open - 2).trimmed();
    return trimmed;
}

QString DisplayName(const QString& text)
{
    QString name;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted && c == QLatin1Char('\\') && i + 1 < text.size())
            name += text[++i];
        else
            name += c;
    }
    return name.trimmed();
}
