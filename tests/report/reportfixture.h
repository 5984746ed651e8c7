#pragma once
// A report run on the recording canvas: a letter page at 300 dots per inch
// (2550 x 3300 pixels), the template given as bytes.

#include "report/pfcanvas.h"
#include "report/pfreport.h"
#include "report/recordingcanvas.h"
#include "report/reportprocessor.h"

#include <QBuffer>
#include <QMap>
#include <memory>
#include <ostream>

class ReportBench {
public:
    ReportBench();
    ~ReportBench();

    // Host answers by variable text without brackets' content beyond the
    // id: the key is the variable's id; missing ids answer "".
    QMap<int, QString> answers;
    // Every variable the engine asked for, in order.
    QList<TVariable> asked;

    TReportProcessor proc;
    TTextRecordingCanvas canvas;

    // Runs the template on a fresh letter page and returns the recording.
    QString Run(const QByteArray& tpl, int width = 2550, int height = 3300);
    // The printed texts only, as "x,y text".
    QStringList RunTexts(const QByteArray& tpl);
    // Only what the texts say, without their positions.
    QStringList Printed(const QByteArray& tpl);

    // A run over the template that has not started: for feeding words to
    // the body interpreter one at a time.
    TPrintFormat& Open(const QByteArray& tpl = QByteArray());
    TPfReport& Pass() { return *run_; }
    // Processes one word in the body as if the tokenizer had read it.
    void Feed(const QString& word);
    // The line rendered with its stored commands as [NAME:parameters].
    QString StoredLine() const;

private:
    QBuffer stream_;
    std::unique_ptr<TPfReport> run_;
};

// Readable QStrings in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

// A stored command as the line holds it.
QString Stored(int code, int slot);
