#pragma once
// The input a report run reads: the template itself, the value of a variable
// being read again as template text, and a recorded page header or footer
// being replayed; and the tokenizer that cuts that input into words.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// A command whose execution waits until its line is drawn travels inside
// words and lines as two characters from a private-use block: the mark (one
// per command code) and the parameter slot. Template files are read one byte
// per character and host values are cleaned of this block, so no character
// of a template or value can pose as a stored command.
namespace storedcmd {
constexpr char16_t kMarkBase = 0xE000;  // + command code 0..44
constexpr char16_t kSlotBase = 0xE100;  // + parameter slot 0..255
constexpr int kCommandCount = 45;
inline bool IsMark(QChar c) { return c.unicode() >= kMarkBase && c.unicode() < kMarkBase + kCommandCount; }
inline int CodeOf(QChar mark) { return mark.unicode() - kMarkBase; }
inline int SlotOf(QChar slot)
{
    const int s = slot.unicode() - kSlotBase;
    return (s >= 0 && s <= 255) ? s : 0;
}
inline QString Make(int code, int slot)
{
    const QChar pair[2] = {QChar(char16_t(kMarkBase + code)), QChar(char16_t(kSlotBase + slot))};
    return QString(pair, 2);
}
// Every character of the block the engine keeps for itself (stored commands
// and the literal-value mark), which host values must not carry.
inline bool IsReserved(QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xE2FF; }
} // namespace storedcmd

class TBuffer {
public:
    virtual ~TBuffer();
    // Reads one character into chBuf; false when nothing is left.
    virtual bool Read() = 0;
    virtual void Seek(qint64 n, bool absolute) = 0;
    virtual qint64 Position() const = 0;

    char16_t chBuf = 0;
    bool eob = false;
    TBuffer* prevBuf = nullptr;
    qint64 prevPtr = 0;     // where the word being read began
    // Counts the texts a buffer has been given: positions in one text mean
    // nothing in another that the same buffer holds later.
    quint64 textSerial = 0;
};

// A template stream, one byte per character (codes 0..255).
class TFileBuffer : public TBuffer {
public:
    // Reads a stream the caller owns, from its current position.
    explicit TFileBuffer(QIODevice* stream);
    // Reads bytes held in memory (a file's contents or a deciphered template).
    explicit TFileBuffer(QByteArray bytes);
    ~TFileBuffer() override;

    bool Read() override;
    void Seek(qint64 n, bool absolute) override;
    qint64 Position() const override;

private:
    std::unique_ptr<QIODevice> owned_;
    QIODevice* fVar = nullptr;
};

// Text that is read as template input while more can be appended behind it.
class TVariableBuffer : public TBuffer {
public:
    // The most a buffer may hold, in bytes of 16-bit characters.
    static constexpr qint64 kLimitBytes = 33554432;

    explicit TVariableBuffer(bool isStatic = false) : static_(isStatic) {}

    bool Read() override;
    void Seek(qint64 n, bool absolute) override;
    qint64 Position() const override { return idx_; }

    void Reset();
    // Raises ERPCexception when the text would grow the buffer beyond its limit.
    void Append(const QString& text);
    // Drops the stored text.
    void Clear();
    bool IsEmpty() const { return buf_.isEmpty(); }
    const QString& Text() const { return buf_; }

private:
    QString buf_;
    qint64 idx_ = 0;
    bool static_;
};

// A recorded page header or footer; kept for the whole run.
class THeaderBuffer : public TVariableBuffer {
public:
    THeaderBuffer() : TVariableBuffer(true) {}
};

// The next word of a buffer: leading blanks kept, trailing blanks dropped; a
// TAB, form feed or line end on its own is a word of its own; blanks inside
// a command or variable do not end a word. At the end of the buffer eob is set.
QString ReadTemplateWord(TBuffer& buffer);

// Where a template name points: names with a folder are used as written,
// bare names are files in the program folder.
QString TemplatePath(const QString& name);
