/*
 * Turns area-data records into the exact bytes of their files. Each *FileBytes function streams
 * its records through Writer, which writes little-endian integers, eight-byte doubles and
 * Windows-1252 strings in fixed-width fields that begin with a length byte. The city file is built
 * unscrambled by CityRecordBytes and then passed through ScrambleInPlace. Text files get CR LF
 * line ends. WriteFileOrDie puts the bytes on disk or ends the process with status 2.
 */
#include "layoutwriters.h"

#include "platform/cp1252.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace mkdata {

namespace {

// bytes_ is declared before stream_, so it already exists when the stream is built on it; every
// write to the stream is appended to bytes_.
class Writer {
public:
    Writer() : stream_(&bytes_, QIODevice::WriteOnly)
    {
        stream_.setByteOrder(QDataStream::LittleEndian);
        // Doubles are written as eight little-endian bytes.
        stream_.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }
    // A length byte, the text, zeros to the field's width.
    void ShortString(const QString& text, int width)
    {
        // The cut is made in bytes after conversion, so each field takes width + 1 bytes: "Hello"
        // in a width of 10 gives the byte 5, the five letters and five zeros.
        const QByteArray b = ToCp1252(text).left(width);
        stream_ << quint8(b.size());
        stream_.writeRawData(b.constData(), int(b.size()));
        for (qsizetype i = b.size(); i < width; ++i)
            stream_ << quint8(0);
    }
    QDataStream& out() { return stream_; }
    QByteArray& bytes() { return bytes_; }

private:
    QByteArray bytes_;
    QDataStream stream_;
};

} // namespace


// The data date comes once at the start, then one fixed-size record per country in vector order.
QByteArray CountriesFileBytes(const QString& dataDate, const std::vector<Country>& countries)
{
    Writer w;
    w.ShortString(dataDate, 10);
    for (const Country& c : countries) {
        w.ShortString(c.name, 24);
        w.ShortString(c.curncy, 23);
        w.ShortString(c.curncys, 23);
        w.out() << quint8(c.curSymbol);
        w.ShortString(c.exchgDate, 10);
        w.out() << c.exchgRate;
        w.ShortString(c.inflatDate, 10);
        w.out() << c.inflatRate;
        w.out() << c.baseExchg;
        w.out() << quint8(c.id);
    }
    return w.bytes();
}

QByteArray StatesFileBytes(const std::vector<State>& states)
{
    Writer w;
    for (const State& s : states) {
        w.ShortString(s.name, 23);
        w.ShortString(s.abrev, 2);
        // The Canada flag is written as a single byte, 1 or 0, followed by fixed-width integers in
        // this order.
        w.out() << quint8(s.canada ? 1 : 0) << qint32(s.surveySeek) << qint32(s.surveyLen) << quint16(s.code)
                << quint8(s.hpw) << quint16(s.minWage) << quint8(s.countryIdx) << quint8(s.mpy);
    }
    return w.bytes();
}

QByteArray CountiesFileBytes(const std::vector<County>& counties)
{
    Writer w;
    for (const County& c : counties) {
        w.ShortString(c.name, 40);
        w.out() << quint16(c.code) << qint16(c.stateIdx) << quint8(c.countryIdx);
    }
    return w.bytes();
}

QByteArray CityRecordBytes(const std::vector<City>& cities)
{
    Writer w;
    for (const City& c : cities) {
        const QByteArray name = ToCp1252(c.name);
        // City names get no padding: a length byte and then exactly that many bytes. A name of
        // fewer than 2 or more than 60 bytes ends the run with status 2.
        if (name.size() < 2 || name.size() > 60) {
            std::fprintf(stderr, "mkdata: city name of bad length: %s\n", qPrintable(c.name));
            std::exit(2);
        }
        w.out() << quint8(name.size());
        w.out().writeRawData(name.constData(), int(name.size()));
        w.out() << quint8(c.cntryIdx) << qint16(c.stateIdx) << qint16(c.countyIdx);
        for (int32_t v : c.sal)
            w.out() << qint32(v);
        for (int32_t v : c.col)
            w.out() << qint32(v);
        w.out() << quint16(c.latitude) << quint16(c.longitude) << quint16(c.cityCode);
    }
    return w.bytes();
}

void ScrambleInPlace(QByteArray& bytes)
{
    // Each step advances a 32-bit linear congruential state, wrapping modulo 2^32. The key is the
    // state scaled to 0..254 plus 1, so it lies in 1..255 and every byte changes. Running the
    // function again on its result restores the bytes, since the key depends only on the position.
    quint32 state = 5160842u;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        state = state * 0x08088405u + 1u;
        const quint32 key = quint32((quint64(state) * 255u) >> 32) + 1u;
        bytes[i] = char(quint8(bytes[i]) ^ quint8(key));
    }
}

QByteArray CitiesFileBytes(const std::vector<City>& cities)
{
    QByteArray bytes = CityRecordBytes(cities);
    ScrambleInPlace(bytes);
    return bytes;
}

QByteArray TextFileBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += ToCp1252(line) + "\r\n";
    return out;
}

void WriteFileOrDie(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate drops the tail of a longer old file, and a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

} // namespace mkdata
