#pragma once
// The template interpreter: it turns the words of a template into lines and
// pages on a TReportCanvas. One interpreter each reads the body, replays the
// page header and replays the page footer of a run. What differs between
// outputs (page size, unprintable margins, what a new page means, how the
// words are pumped) comes from a device variant derived from this class.

#include "foundation/myexceptions.h"
#include "report/reportcanvas.h"
#include "report/reportvariable.h"

#include <QString>
#include <QVarLengthArray>
#include <array>
#include <memory>

class TBuffer;
class TVariableBuffer;
class THeaderBuffer;
class TPfReport;
class TReportProcessor;

// A template that cannot end: its loops ran more often than a run allows.
class ETemplateError : public EMyException {
    using EMyException::EMyException;
};

// The commands of the template language, by code.
enum TCommandCode : int {
    cmdFONTNAME, cmdFONT, cmdMARGINS, cmdLNSP, cmdALIGN, cmdJOIN, cmdTABS, cmdBOX1, cmdBOX2, cmdLINE,
    cmdIF, cmdELSEIF, cmdENDIF, cmdUNITSPERINCH, cmdBOXLINESWIDTH, cmdSHADE, cmdJUSTIFY, cmdXPOS, cmdYPOS,
    cmdWRAP, cmdINDENT, cmdEOP, cmdPAGENUM, cmdNEWPAGE, cmdHEADER, cmdENDHEADER, cmdFOOTER, cmdENDFOOTER,
    cmdCLRHEADER, cmdCLRFOOTER, cmdTOTPAGES, cmdSETPAGENUM, cmdLOOP, cmdENDLOOP, cmdADDTABS, cmdCUSTOM,
    cmdLEFTMAR, cmdRIGHTMAR, cmdCLRBUF, cmdPENSTYLE, cmdXADJUST, cmdYADJUST, cmdBRUSH, cmdASCII, cmdCOLUMNS,
};

struct TCommandInfo {
    const char* name;
    bool exec;      // executed when parsed; otherwise stored in the line
    bool range;     // no effect on pages outside the print range
};
// The command table, indexed by code; -1 when a name is not in it.
const TCommandInfo& CommandInfo(int code);
int FindCommand(const QString& upperName);

struct TTabStop {
    int position = 0;       // pixels
    bool relative = false;
    QChar align = QLatin1Char('L');
    int segWidth = 0;       // width of the text after this stop in the current line
    int clipWidth = 0;      // pixels; 0: no clipping
    bool operator==(const TTabStop&) const = default;
};

struct TLoopType {
    qint64 retPos = 0;
    int counter = 0;
    QString condition;
    const TBuffer* buffer = nullptr;    // the input the body is read from
    quint64 bufferText = 0;             // and its text then (TBuffer::textSerial)
};

struct TStyleRec {
    TPenKind style = TPenKind::Solid;
    QColor color = Qt::black;
};

class TPrintFormat;

// Several columns side by side on a page.
class TPFColumns {
public:
    TPFColumns(TPrintFormat& owner, int colCount, int colSpace);
    ~TPFColumns();  // the margins in force before the columns return
    // Moves to the next column; false when the page is full (ColIdx back to 0).
    bool NewColumn();

    TMargins Margins{};
    int ColTop = 0;
    int ColCount = 0;
    int ColSpace = 0;
    int ColWidth = 0;
    int ColIdx = 0;
    int PageCount = 0;
    TPrintFormat& Owner;
};

class TPrintFormat {
public:
    enum class TRole { Body, Header, Footer };
    static constexpr int kSlotCount = 255;
    static constexpr int kTabCount = 30;
    static constexpr int kLoopLevels = 10;

    TPrintFormat(TPfReport& report, TRole role, TReportCanvas& canvas, int xPixelsPerInch, int yPixelsPerInch);
    virtual ~TPrintFormat();
    TPrintFormat(const TPrintFormat&) = delete;
    TPrintFormat& operator=(const TPrintFormat&) = delete;

    // What each device variant supplies.
    virtual void DeviceNewPage() = 0;
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Reads the buffer to its end: word after word, then the pending line
    // and (for the body) the footer.
    virtual void Run(TBuffer& buffer);

    // Reading and interpreting.
    bool NextWord();
    void ProcessWord();
    void ExecCommand(int code, int slot, int posInWord, bool dispose);
    QString GetParam(const QString& text, int n, bool upper);
    // Numbers n = start .. start+total-1 of the slot's parameters; the first
    // `converted` of them are distances (horizontal where n has the parity of
    // horizParity), the first `absolute` of them page positions.
    std::array<int, 10> ReadNumericParams(int slot, int start, int total, int converted, int horizParity,
                                          int absolute, bool relative);
    QString ResolveVariable(const QString& text);
    int UnitsToPixelsX(qint64 u) const { return UnitsToPixels(u, xPixelsPerInch); }
    int UnitsToPixelsY(qint64 u) const { return UnitsToPixels(u, yPixelsPerInch); }
    int PixelsToUnitsX(qint64 px) const { return PixelsToUnits(px, xPixelsPerInch); }
    int PixelsToUnitsY(qint64 px) const { return PixelsToUnits(px, yPixelsPerInch); }

    // Layout.
    void AddWord(const QString& word);
    void OutputLine(bool advance);
    void NewPage(bool columnBreak);
    void EnsurePageStarted();
    // EnsurePageStarted for the line under way: x stays where the line's
    // measure has reached.
    void StartPageKeepingLine();
    int StartLineX() const;
    void ClearLine();
    // Width of a text as the sum of its characters; stored font commands on
    // the way are executed. With limit >= 0, *fits receives how many
    // characters fit within it.
    int MeasureText(QStringView text, int limit = -1, int* fits = nullptr);
    void FireNewLine();
    void PrintHeader();
    void PrintFooter();
    bool InRange() const;

    // Fills a canvas rectangle with the gray of a percentage, leaving what
    // lies underneath readable.
    void ShadeRect(QRect r, int percent);

    // Canvas positions of page positions.
    int DrawX(int pageX) const;
    int DrawY(int pageY) const;

    TReportCanvas& Canvas() const { return *canvas_; }
    void SetCanvas(TReportCanvas& canvas) { canvas_ = &canvas; }
    TPfReport& Report() const { return report_; }
    TRole Role() const { return role_; }
    TVariableBuffer& VariableBuffer() { return *varBuf_; }
    // Empties the parameter slots that stored commands inside the text hold.
    void FreeSlotsIn(const QString& text);
    const QString* SlotText(int slot) const;

    // The interpreter's state: units, parameters, the word being built,
    // conditions, loops and the recording under way.
    int unitsPerInch = 300;
    int xPixelsPerInch;
    int yPixelsPerInch;
    bool paramOk = false;
    QString curWord;
    QString newWord;
    int skipBlock = 0;
    int skipBlockSave = 0;
    std::array<TLoopType, kLoopLevels> loop{};
    int loopLevel = 0;
    TVariableBuffer* headerPtr = nullptr;
    TBuffer* curBuf = nullptr;

    // The layout state.
    int yPos = 0, xPos = 0;
    int lnsp = 0;
    QString lineBuf;
    bool wordWrap = false;
    bool justify = false;
    QChar align = QLatin1Char('L');
    bool eop = false;
    std::array<int, 2> indent{};        // other lines, first line
    int paraLine = 1;
    double spaceSize = 0;
    TMargins margins{};
    std::array<TTabStop, kTabCount> tabs{};
    int tabPos = 0;
    int curSegSize = 0;
    TReportFont saveFont;
    int absPageNum = 0;
    int pageNum = 1;
    int totPages = 0;
    bool skipBlankLine = false;
    std::unique_ptr<TPFColumns> Columns;
    TPrintDestination PrintDestination = TPrintDestination::pdPrinter;
    double PageWidthHeightMult = 1.0;

    // The drawing state.
    TStyleRec fPenStyle;
    TReportBrush FBrush;
    int boxLinesW = 0;
    int xAdjust = 0, yAdjust = 0;

    // The device's unprintable margins, pixels.
    int unprintLeft = 0, unprintTop = 0, unprintRight = 0, unprintBottom = 0;

protected:
    // Called after each word; the printer lets window messages run here.
    virtual void AfterWord() {}
    // Called after the page number grew on a device page.
    virtual void PageChanged() {}

private:
    static int UnitsToPixels(qint64 u, int dpi, int upi);
    int UnitsToPixels(qint64 u, int dpi) const { return UnitsToPixels(u, dpi, unitsPerInch); }
    int PixelsToUnits(qint64 px, int dpi) const;
    int TakeSlot(const QString& text);
    int ParseCommand(const QString& word, int start);
    void Emit(const QString& plain, const QString& recorded);
    void PushValue(const QString& text);
    bool ConditionFails(const QString& condition);
    void SetTabs(int slot, bool append);
    void ApplyUnitsPerInch(int upi);
    void ExecFont(int slot);
    void ExecPenStyle(int slot);
    void ExecBrush(int slot);
    void DrawBox(int slot, bool twice);
    void DrawLine(int slot);
    void DrawCustom(int slot);
    void StartColumns(int slot);
    // One text of the line between TABs (or the line's start or end).
    struct TTabSegment {
        qsizetype from, to;     // in lineBuf
        TReportFont font;       // in force where it starts
        int width;              // as drawn
        TTabStop* stop;         // that places it; none for the line's first
    };
    // The line's texts between TABs as they will be drawn: each cut to its
    // stop's clip width; in a line aligned left, each shortened ("...") where
    // it would run into the text of the stop after it (a long company name
    // into the date centred beside it). The canvas font is left as it was.
    void SettleTabSegments();
    // Gap: the room kept between a text and the next stop's (a blank).
    void KeepTabSegmentsApart(QVarLengthArray<TTabSegment, 8>& segments, int gap);
    // Segment cut to Width, Ending (counted in Width) after the characters
    // kept; the stored commands of the part cut away stay. Measured from the
    // canvas font, which is left as it was.
    QString CutToWidth(const QString& segment, int width, const QString& ending);
    // Where the text after Stop starts, the text before it ending at X.
    qint64 StopX(const TTabStop& stop, qint64 x) const;
    int Clamp(qint64 v) const;
    int BlankWidth() const;

    TPfReport& report_;
    TRole role_;
    TReportCanvas* canvas_;
    std::array<QString, kSlotCount + 1> cmdParams_{};
    std::array<bool, kSlotCount + 1> slotUsed_{};
    std::unique_ptr<TVariableBuffer> varBuf_;
    bool lastWordLineEnd_ = false;
};
