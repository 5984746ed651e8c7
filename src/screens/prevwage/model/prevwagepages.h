#pragma once
// What the prevailing-wage screen's rich-text pages show, without the
// views: the OES data page filled from its template text ("oes2.rtf") with
// the four wage levels of the position's occupation in the destination's
// wage area, the program's projected wage for the position there and the
// employer's potential loss; the SOC description page; the job zone text
// chosen by the position's SVP digit; which wage record serves a position.

#include "prevwagefiles.h"

#include "areas/arearecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QTextDocument;

// The template of the OES data page and the job zone texts, in the program
// folder.
extern const QString kOesPageFileName; // "oes2.rtf"
// "jobzone1.rtf" to "jobzone5.rtf": '1' to '3' give 1, '4' and '5' 2, '6' 3,
// '7' 4, any other digit 5.
QString JobZoneFileName(char svpDigit);

// ------------------------------------------------ which record serves

// Whether the destination's wages (DestOesRecords) hold the occupation:
// its own SOC number, or failing that the number with its last digit 0
// (the broad occupation that OES publishes instead).
bool DestinationHoldsSoc(int32_t socNumber);
// The index in DestOesRecords of the position's occupation: its own number
// first, then the number with its last digit 0, which SocNumber then keeps.
// -1 when neither is there (SocNumber has lost its last digit then too).
int FindPositionSocRecord(int32_t& socNumber);

// A new destination's wage area ("Change Area"): its wages go into
// DestOesRecords. When it is not found, the destination's wages, the area
// found last and the last state code stay as they were.
bool FindDestinationArea(const TCityDataRec& candidate, bool showMessage);

// ---------------------------------------------------- the OES data page

// The figures of one wage record for a position. Levels II and III lie a
// third and two thirds of the way from Level I to Level IV.
struct TOesPageFigures {
    double level1 = 0;
    double level2 = 0;
    double level3 = 0;
    double level4 = 0;
    // The program's projected wage for the position in the destination:
    // the position's U.S. national salary through the destination's salary
    // equation at that salary's level (single precision, U.S. dollars, no
    // minimum-wage floor).
    double projected = 0;
    // Level IV above the projected wage, 0 when it is not above.
    double overpay = 0;
    // The employer's potential loss: the yearly amount in whole dollars, as
    // the page shows it, and three times that shown amount (so that the
    // page's "three times the amount above" holds for its own figures).
    double yearlyLoss = 0;
    double threeYearLoss = 0;
};
TOesPageFigures OesPageFigures(const TOesDataRec& record, int32_t nationalSalary, const TCityDataRec& destination);

// Everything the page's variables show.
struct TOesPageData {
    TOesDataRec record;
    TOesPageFigures figures;
    int currentYear = 0;
    QString positionTitle;
    QString socTitle;
    QString areaName; // the found wage area's name
    char svpDigit = 0;
};

// The value of one variable of the page's template ("<year1>", "<levelic>",
// ...; in lower case); empty for a variable the page does not know.
// "<losssummary>" is the summary's sentence about the loss, which says that
// none is projected when there is none.
QString OesPageVariable(const QString& variable, const TOesPageData& data);

// The variables of a template text in order of appearance: each text from
// a "<" through the next ">", trimmed and in lower case (a variable written
// twice is listed twice). A "<" with no ">" after it ends the list.
QStringList TemplateVariables(const QString& text);

// Replaces, for each variable in order, its first occurrence in the page
// (letter case aside) by ValueOf(variable), in the format of the text it
// replaces; a "\r" in a value starts a new paragraph.
void FillTemplateVariables(QTextDocument& page, const QStringList& variables,
                           const std::function<QString(const QString&)>& valueOf);

// ------------------------------------------------ the SOC description

// Replaces the page's content with the heading "Crosswalk to SOC
// Dictionary of Occupations' Descriptions", the occupation's number and
// title, and its description (rich text, in Arial 10 where it names no font
// of its own); the heading in Arial 11.
void BuildSocDescriptionPage(QTextDocument& page, const TSocDesRec& occupation, const QByteArray& description);
