#include "outputfile.h"

#include "platform/exceptions.h"

#include <QSaveFile>

void SaveOutputFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!saved)
        throw OutputFileError(fileName, file.errorString());
}

EFCreateError OutputFileError(const QString& fileName, const QString& reason)
{
    return EFCreateError(QStringLiteral("Error creating file: ") + fileName + QStringLiteral(".  ") + reason);
}
