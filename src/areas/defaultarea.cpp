/*
 * Finds a default area name. Files in the cookie folder whose names contain the maker's domain
 * label are tried in name order. In each, the line after the "QELQELLOC" marker is split into
 * city, state and country, and candidate names are tried against the descendant's AreaOk. A found
 * area is stored scrambled in the registry. With none found, the stored one is read back and
 * checked again. Failing both, the user's country average is used, and WindowsCountry falls back
 * to the United States and then the United Kingdom.
 */
#include "defaultarea.h"

#include "areatextfiles.h"

#include "foundation/textformat.h"
#include "platform/localesettings.h"
#include "settingskeys.h"

#include "foundation/settingskeys.h"
#include "platform/registry.h"

#include <QDir>
#include <QUrl>

namespace {

const QString kCookieMarker = QStringLiteral("QELQELLOC");
// The percent-encoded "|", matched only in this upper-case spelling.
const QString kFieldSeparator = QStringLiteral("%7C");

// The label cookie files of the maker's web site are named after: the
// part of its host name before the top-level domain ("qel" for
// www.qel.example).
QString MakerDomainLabel()
{
    QString address = Setting::WebSiteURL.Read();
    if (address.isEmpty())
        address = Setting::WebSiteURL.DefaultValue();
    const QStringList labels = QUrl(address).host().toLower().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return labels.size() >= 2 ? labels[labels.size() - 2] : labels.value(0);
}

QString CountryOfCode(int code)
{
    static const std::pair<int, const char*> table[] = {
        {1, "United States"}, {2, "Canada"},          {30, "Greece"},  {31, "Netherlands"}, {32, "Belgium"},
        {33, "France"},       {39, "Italy"},          {43, "Austria"}, {44, "United Kingdom"}, {45, "Denmark"},
        {46, "Sweden"},       {47, "Norway"},         {49, "Germany"}, {351, "Portugal"},   {352, "Luxembourg"},
        {353, "Ireland"},
    };
    for (const auto& [c, name] : table)
        if (c == code)
            return QString::fromLatin1(name);
    // An unlisted code gives an empty name, whose " Average" AreaOk is expected to reject, so
    // WindowsCountry moves on to its fallbacks.
    return {};
}

// The next field of a cookie line: up to "%7C", upper case, "%20" as blanks, trimmed.
QString NextField(const QString& line, qsizetype& position)
{
    qsizetype end = line.indexOf(kFieldSeparator, position);
    if (end < 0)
        end = line.size();
    QString field = line.mid(position, end - position).toUpper();
    field.replace(QStringLiteral("%20"), QStringLiteral(" "));
    // For "BOSTON%7CMA%7CUSA": "BOSTON" leaves position at 9, "MA" at 14, and "USA" at 20, past
    // the end, so further calls return empty fields.
    position = end + kFieldSeparator.size();
    return field.trimmed();
}

} // namespace

QString CookieFolder()
{
    return Registry::Folder() + QStringLiteral("/Cookies/");
}

QString ScrambleAreaInit(const QString& text)
{
    uint32_t state = 1504617;
    QString out = text;
    for (QChar& c : out) {
        state = state * 134775813u + 1u;
        // The key lies in 1..255, so every character changes. The fixed seed gives the same key
        // stream on every call, so scrambling twice restores the text.
        const char16_t k = char16_t(((uint64_t(state) * 255u) >> 32) + 1);
        c = QChar(char16_t(c.unicode() ^ k));
    }
    return out;
}

QString TDefaultArea::WindowsCountry()
{
    QString country = CountryOfCode(WindowsCountryCode());
    if (!AreaOk(country + QStringLiteral(" Average"))) {
        country = QStringLiteral("United States");
        if (!AreaOk(country + QStringLiteral(" Average")))
            country = QStringLiteral("United Kingdom");
    }
    return country;
}

QString TDefaultArea::CookieArea(const QString& fileName)
{
    QStringList lines;
    try {
        lines = LoadTextLines(fileName);
    } catch (const Exception&) {
        return {};
    }
    qsizetype marker = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].compare(kCookieMarker, Qt::CaseInsensitive) == 0) {
            marker = i;
            break;
        }
    // The marker must be a whole line by itself and have a line after it.
    if (marker < 0 || marker + 1 >= lines.size())
        return {};
    const QString& line = lines[marker + 1];
    qsizetype position = 0;
    const QString city = NextField(line, position);
    const QString state = ExpandState(NextField(line, position));
    QString country = NextField(line, position);
    if (country == QLatin1String("UK") || country.contains(QLatin1String("U.K")) ||
        country.contains(QLatin1String("UNITED KINGDOM")))
        country = QStringLiteral("UNITED KINGDOM");
    if (!AreaOk(country + QStringLiteral(" AVERAGE")))
        country = WindowsCountry();
    // Most specific first: city with state, then city with country, then the country's average.
    for (const QString& candidate : {city + QStringLiteral(", ") + state, city + QStringLiteral(", ") + country,
                                     country + QStringLiteral(" AVERAGE")})
        if (AreaOk(candidate))
            return candidate;
    return {};
}

QString TDefaultArea::GetDefault(const QString& OmbrantRegId)
{
    // Only the current user's own cookies are read.
    QString area;
    const QString label = MakerDomainLabel();
    const QDir cookies(CookieFolder());
    const QStringList files = cookies.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files) {
        // With an empty label no file matches, so no cookie is read.
        if (!label.isEmpty() && file.toLower().contains(label))
            area = CookieArea(cookies.filePath(file));
        if (!area.isEmpty())
            break;
    }

    // The key is made only to store a found area: reading needs no key,
    // and writing one at start-up would delay the program's window.
    Registry registry;
    const QString key = MakerProgramKeyPath(OmbrantRegId);
    // Opening read-only when there is nothing to store means no key is created just to look.
    if (area.isEmpty() ? registry.OpenKeyReadOnly(key) : registry.OpenKey(key, true)) {
        try {
            if (!area.isEmpty()) {
                registry.WriteString(QLatin1String(Setting::AreaInitName), ScrambleAreaInit(area));
            } else {
                area = ScrambleAreaInit(registry.ReadString(QLatin1String(Setting::AreaInitName)));
                // A remembered area that AreaOk no longer accepts is dropped rather than returned.
                if (!area.isEmpty() && !AreaOk(area))
                    area.clear();
            }
        } catch (const ERegistryException&) {
            // A value that cannot be read or written is passed over.
        }
    }
    // This runs when no cookie, key or stored value gave a usable area.
    if (area.isEmpty())
        area = WindowsCountry() + QStringLiteral(" Average");
    return area;
}
