#include "pdffile.h"

#include "outputfile.h"

TPdfFile::TPdfFile() : writer_(&buffer_)
{
    buffer_.open(QIODevice::WriteOnly);
}

void TPdfFile::Save(const QString& fileName) const
{
    SaveOutputFile(fileName, buffer_.data());
}
