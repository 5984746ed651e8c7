/*
 * Writes one role's field of the shared last-cities file in place. The path comes from the user's
 * temporary folder, and each write puts back the header and seeks to that role's field.
 */
#include "lastcities.h"

#include "platform/cp1252.h"
#include "platform/userfolders.h"

#include <QFile>

namespace {
constexpr qint64 kBaseField = 2;
// The 2 header bytes plus the 51-byte base field.
constexpr qint64 kDestinationField = 53;
constexpr int kNameLength = 50;
} // namespace

QString LastCitiesFileName()
{
    const QString folder = UserTempFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("qelcd.dat");
}

void WriteLastCities(bool IsBase, const QString& Name)
{
    const QString path = LastCitiesFileName();
    if (path.isEmpty())
        return;
    QFile file(path);
    // Read-write keeps the other role's field; a missing file is created.
    if (!file.open(QIODevice::ReadWrite))
        return;
    const QByteArray name = ToCp1252(Name.toUpper()).left(kNameLength);
    QByteArray field(1 + kNameLength, '\0');
    field[0] = char(name.size());
    // The zero fill wipes what is left of a longer name written there before.
    field.replace(1, name.size(), name);
    file.write("ZD");
    file.seek(IsBase ? kBaseField : kDestinationField);
    file.write(field);
}
