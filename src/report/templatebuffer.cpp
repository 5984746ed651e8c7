#include "report/templatebuffer.h"

#include "foundation/datafiles.h"
#include "report/reportvariable.h"

#include <QBuffer>

TBuffer::~TBuffer() = default;

TFileBuffer::TFileBuffer(QIODevice* stream) : fVar(stream) {}

TFileBuffer::TFileBuffer(QByteArray bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(std::move(bytes));
    buffer->open(QIODevice::ReadOnly);
    fVar = buffer.get();
    owned_ = std::move(buffer);
}

TFileBuffer::~TFileBuffer() = default;

bool TFileBuffer::Read()
{
    char c = 0;
    if (!fVar || !fVar->getChar(&c))
        return false;
    chBuf = static_cast<unsigned char>(c);
    return true;
}

void TFileBuffer::Seek(qint64 n, bool absolute)
{
    if (!fVar)
        return;
    qint64 target = absolute ? n : fVar->pos() + n;
    // Stay inside the stream: a join command at the very end of a template
    // asks to skip characters that are not there.
    if (target < 0)
        target = 0;
    if (!fVar->isSequential() && target > fVar->size())
        target = fVar->size();
    fVar->seek(target);
}

qint64 TFileBuffer::Position() const { return fVar ? fVar->pos() : 0; }

bool TVariableBuffer::Read()
{
    if (idx_ >= 0 && idx_ < buf_.size()) {
        chBuf = buf_.at(idx_).unicode();
        ++idx_;
        return true;
    }
    // A value read to its end gives its storage back, so the next value
    // starts a fresh buffer; a recording keeps its text for the next page.
    if (!static_)
        buf_ = QString();
    return false;
}

void TVariableBuffer::Seek(qint64 n, bool absolute)
{
    qint64 target = absolute ? n : idx_ + n;
    idx_ = std::clamp<qint64>(target, 0, buf_.size());
}

void TVariableBuffer::Reset()
{
    idx_ = 0;
    eob = false;
}

void TVariableBuffer::Append(const QString& text)
{
    if (text.isEmpty())
        return;
    if (buf_.isNull()) {
        Reset();
        ++textSerial;
    }
    if ((qint64(buf_.size()) + text.size()) * 2 > kLimitBytes)
        throw ERPCexception();
    buf_.append(text);
}

void TVariableBuffer::Clear()
{
    buf_ = QString();
    Reset();
}

namespace {

bool OnlyBlanks(const QString& s)
{
    for (QChar c : s)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

QString ReadTemplateWord(TBuffer& buffer)
{
    QString word;
    buffer.prevPtr = buffer.Position();
    bool inVariable = false;
    bool inCommand = false;
    char16_t previous = 0;
    bool endedBefore = false;

    while (true) {
        if (!buffer.Read()) {
            buffer.eob = true;
            break;
        }
        const char16_t c = buffer.chBuf;
        if (storedcmd::IsMark(QChar(c))) {
            // A stored command and its slot travel untouched.
            word.append(QChar(c));
            if (!buffer.Read()) {
                buffer.eob = true;
                break;
            }
            word.append(QChar(buffer.chBuf));
            previous = 0;
            continue;
        }
        if (c == 9 || c == 12) {
            if (OnlyBlanks(word))
                word = QString(QChar(c));
            else
                endedBefore = true;
            break;
        }
        if (c == 13) {
            if (!OnlyBlanks(word)) {
                endedBefore = true;
                break;
            }
            word = QStringLiteral("\r\n");
            // The line feed of a CR LF pair belongs to the line end. A CR
            // standing alone keeps the character after it: that character
            // starts the next line, it is not part of the line end.
            if (!buffer.Read())
                buffer.eob = true;
            else if (buffer.chBuf != 10)
                buffer.Seek(-1, false);
            break;
        }
        if (c == 32 && !inVariable && !inCommand) {
            if (!OnlyBlanks(word)) {
                endedBefore = true;
                break;
            }
            word.append(QChar(c));
            previous = c;
            continue;
        }
        word.append(QChar(c));
        switch (c) {
        case u'<': inVariable = previous != u'<'; break;
        case u'>': inVariable = false; break;
        case u'{': inCommand = previous != u'{'; break;
        case u'}': inCommand = false; break;
        default: break;
        }
        // "<<" and "{{" are literals: the pair must not count again as the
        // start of a third character's pair.
        previous = (previous == c && (c == u'<' || c == u'{')) ? 0 : c;
    }
    if (endedBefore)
        buffer.Seek(-1, false);
    while (word.endsWith(QLatin1Char(' ')))
        word.chop(1);
    return word;
}

QString TemplatePath(const QString& name)
{
    if (name.contains(QLatin1Char(':')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')))
        return name;
    return DataPath(name);
}
