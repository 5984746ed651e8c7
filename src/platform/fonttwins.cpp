/*
 * Maps four font names, matched without regard to case, to their metric twins. Any other name
 * comes back unchanged.
 */
#include "platform/fonttwins.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<const char*, const char*>, 4> kFontTwins{{
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
}};

} // namespace

QString TwinFontFamily(const QString& name)
{
    for (const auto& [original, twin] : kFontTwins) {
        // For example, "arial" and "ARIAL" both give Liberation Sans, while "Arial Black" is not
        // matched.
        if (name.compare(QLatin1String(original), Qt::CaseInsensitive) == 0)
            return QLatin1String(twin);
    }
    return name;
}
