#pragma once
// What a report run shares with the screens that print through it: the
// description of one template variable handed to the host, the Boolean
// convention every template tests, the pages a run draws and the failures a
// run raises.

#include "foundation/myexceptions.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// One template variable as the host sees it: <NB209>, <301:2:5[7]>.
struct TVariable {
    QByteArray name;                    // the letters of the name part, at most 80
    int id = 0;                         // the number in the name part
    std::array<int16_t, 10> i{};        // the parameters after ":"
    uint16_t pageNum = 0;               // the current page
    int loopLevel = 0;                  // LOOP nesting, 0 outside loops
    std::array<int, 10> loopIdx{};      // counters of levels 1..loopLevel (1 on a first pass)
    int xPos = 0, yPos = 0;             // current print position, report units
    int info = 0;                       // the number in square brackets
};

// "T" or "F": every Boolean report variable answers this way, and IF and
// LOOP treat "F" as false.
QString BoolToTF(bool value);

// A variable's value when no host answers: "#<id> :<i1>  :<i2>".
QString DefaultVariableText(const TVariable& v);

// Marks a value as text to print exactly as it stands: what a user typed (a
// name, a personal header field, a file name) must not act as template
// commands or variables. Hand LiteralText(value) back from OnVariable; values
// the program builds itself are returned plain and keep their commands.
QString LiteralText(const QString& value);
bool IsLiteralText(const QString& value);
// The value without its mark.
QString WithoutLiteralMark(const QString& value);

enum class TPrintDestination { pdPrinter, pdPDF, pdOther };
enum class TGetLineBufType { glbBody, glbHeader, glbFooter };
// Left, top, right, bottom.
using TMargins = std::array<int, 4>;

// The pages a run draws, From..To, counted as the report numbers its pages.
// Each run has its own (TPfReport): the print command gives the pages chosen
// in the printer's dialog, the preview the page it shows, a counting pass
// none.
struct TPrintPageRange {
    uint16_t From = 1;
    uint16_t To = 65535;

    // Whether page PageNum (counted from 1) is in the range.
    bool Holds(int pageNum) const { return From <= pageNum && pageNum <= To; }
    // Whether a document of PageCount pages has a page in the range.
    bool HoldsAnyOf(int pageCount) const { return From <= To && From <= pageCount; }
    // The range for a document whose pages are numbered on from PagesBefore
    // pages printed ahead of it: the same pages by their printed numbers.
    // From is above To when none of its pages can be in range.
    TPrintPageRange After(int pagesBefore) const;
    // The pages in both ranges; From is above To when there are none.
    TPrintPageRange Within(const TPrintPageRange& other) const;

    bool operator==(const TPrintPageRange&) const = default;
};

// A counting pass: it lays out every page and draws none.
inline constexpr TPrintPageRange kCountingPageRange{65535, 65535};

// The user cancelled a run, or an enciphered template could not be read:
// silent, like every abort.
class EPrintAborted : public EAbort {
public:
    EPrintAborted();
};

// A variable's value grew the input beyond what a run may hold.
class ERPCexception : public Exception {
public:
    ERPCexception();
};
