#pragma once
// The prevailing-wage data. Nothing of it ships with the program: the
// occupational wage data come from the data library that the maker's
// programs share ("Qel's Duvizazo Raveriv", its "PL" or "sub" folder), the
// positions (jobs) from the sibling salary program's folder, whose position
// library "librovuro.so" and position file "ZudodIda.pdt" are read here.
// This layer finds both, reads the wage areas, the wages and the
// occupations (prevwagefiles.h), and keeps the position being analysed.
//
// Its users: the main window (the Library menu, the prevailing-wage tab's
// checks), the graph screen's salary dots (FindOesArea into a list of its
// own, NationalOesRecords, OesAreaDisplayName, FindSocDescription), the
// comparison list's import by ZIP code and the ZIP-code search
// (SiblingDataAvailable without the sibling, OpenZipCodeFile), and the
// prevailing-wage screen (the position, FindSocRecord, SocDescriptionText).
//
// Its state is the run's prevailing-wage session, used on the GUI thread.
// Messages go through MessageDialog, the progress window through
// TWaitProgress and the folder finder through FindDirectory, so the layer
// itself is non-visual.

#include "invoicerecords.h"
#include "prevwagefiles.h"
#include "surveyfields.h"
#include "webpages.h"

#include "foundation/runstate.h"
#include "platform/positionlibrary.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The user pressed Cancel while a file was read; carries no message.
class EUserAbort : public Exception {
public:
    EUserAbort() : Exception(QString()) {}
};

// The sibling folder, one of its files or the position library is missing
// or unusable.
class ELoadPeltoError : public Exception {
    using Exception::Exception;
};

// The position (job) being analysed.
struct TPosition {
    QString title;              // at most 70 characters
    int32_t dotCode = 0;        // the occupation code of the survey description
    uint16_t nocCode = 0;
    int32_t altNumber = 0;
    uint16_t recordNumber = 0;  // the position's number for every call into the library
    uint8_t dotFlag = 0;        // 1: dotCode is a DOT code, otherwise the maker's own
    int32_t nationalSalary = 0; // U.S. dollars a year
    int32_t socNumber = 0;
};

// What the layer asks of the main window; the program installs it, tests
// may leave parts of it empty.
struct TPrevWageHost {
    // The caption of the main window's current tab.
    std::function<QString()> currentTabCaption;
};
void SetPrevWageHost(TPrevWageHost host);

// --------------------------------------------------------------- state

// What the prevailing-wage analysis keeps for the run: the data it found
// and read, the position being analysed, and what the user typed on its
// screen and in the billed report's dialog, which are built anew at every
// visit. A session starts with nothing found and no library loaded, and
// unloads its library when it ends.
struct TPrevWageSession {
    // The data library's folder as the locator found it, ending in "/".
    QString LibraryFolder;
    // The sibling program's folder, ending in "/" once set; empty while not
    // found.
    QString SiblingFolder;
    // Its position library; loaded once and reused while
    // PositionLibraryLoaded.
    TPositionLibrary PositionLibrary;
    bool PositionLibraryLoaded = false;
    // True once LoadPrevWageData has passed its first area search.
    bool PrevWageDataLoaded = false;
    // The lists exist from the first successful LoadOesAreaIndex until
    // FreePrevWageData.
    std::unique_ptr<TOesAreaList> OesAreaIndex;
    std::unique_ptr<TOesDataList> DestOesRecords;     // the destination's wages
    std::unique_ptr<TOesDataList> NationalOesRecords; // the national average's
    std::unique_ptr<TSocDesList> SocDescIndex;
    // Index in OesAreaIndex of the area last found; -1 when none.
    int FoundAreaIndex = -1;
    // The state code of the city last passed to FindOesArea.
    uint16_t LastAreaStateCode = 0;
    // Index in SocDescIndex of the current position's occupation (set by
    // the prevailing-wage screen).
    int FoundSocIndex = -1;
    TPosition CurrentPosition;
    // The SVP digit of the current position ("1" and up).
    char SvpDigit = 0;
    // The screen's survey fields, and the destination they were typed for.
    TSurveyFieldStore SurveyFields;
    QString SurveyDestinationName;
    // The billed report dialog's contact details and added boxes.
    TWageReportMemory WageReportMemory;
    // Where the invoice files outside the program folder go (InvoiceFiles):
    // the user's documents folder; tests give a folder of their own.
    std::function<QString()> InvoiceDocumentsFolder = DesktopDocumentsFolder;
    // How long the census and survey pages may take; tests shorten it.
    std::chrono::milliseconds WebPageTimeout = kWebPageTimeout;
};
// The run's session (the program's units own it).
inline TPrevWageSession& PrevWageSession()
{
    return TRunState<TPrevWageSession>::Current();
}

// The oldest data the analysis accepts, of the library and of the sibling.
extern const QDate SiblingMinimumDate;

// The files, as the layer names them.
extern const QString kOesAreasFileName;   // "ZPOesAreas.dat"
extern const QString kOesDataFileName;    // "ZpOesData.dat"
extern const QString kSocIndexFileName;   // "ZPSocDes.idx"
extern const QString kSocTextFileName;    // "ZpSocDes.Dat"
extern const QString kZipCodeFileName;    // "zipdata.dat"
extern const QString kPositionLibraryFileName; // "librovuro.so"
extern const QString kPositionFileName;   // "ZudodIda.pdt"
// The position library's own list of positions, beside the position file.
extern const QString kPositionListFileName; // "ZudodIda.pos"
// The data library's files that the analysis needs (the first, its
// program, is never tested by the locator).
QStringList PrevWageLibraryFiles();
// The sibling program that the build places beside the program folder
// ("zudodida"; the data library's is ShippedLibraryFolder).
QString ShippedSiblingFolder();

// ------------------------------------------------------------ routines
// They work on the run's session.

// Whether the data library (and, with IncludeSibling, the sibling program)
// can be found. Purpose completes the library locator's question (empty:
// from the caption of the main window's current tab); Ask lets the locator
// and the sibling search ask the user.
bool SiblingDataAvailable(const QString& purpose, bool ask, bool includeSibling);
// Sets SiblingFolder to the first folder that passes CheckSiblingFolder:
// the saved "Pelto Dir" (else "ZudodIdaDir"; else the sibling folder that
// ships beside the program), the library's "Sub" and "zp" folders, then
// "ZUDODIDA", "QEL/ZUDODIDA", "PROGRAM FILES/ZUDODIDA" and
// "PROGRAM FILES/QEL/ZUDODIDA" on every ready fixed or network drive. The
// current folder is never tried. No messages.
void FindSiblingInstallation();
// Whether Folder holds the position library and "ZudodIda.pdt"; when it
// does it becomes SiblingFolder. ShowErrors shows why it does not.
bool CheckSiblingFolder(const QString& folder, bool showErrors);
// The Yes/No question Message and, on Yes, the folder finder; true when the
// user picked a folder that passes CheckSiblingFolder.
bool AskForSiblingFolder(const QString& message);
// Loads the position library of SiblingFolder (once) and the position last
// analysed ("Pelto Pos", else "ACCOUNTANT", else position 1), when the
// library passes CheckCodeToRun (the user is asked for a library on a
// removable or network drive). False after an error box, or when the user
// chose not to load it (Declined, when given, then true).
bool LoadPositionLibrary(bool* declined = nullptr);
void UnloadPositionLibrary();
// Reads position PositionNumber from the library and its "ZudodIda.pdt"
// record (the library's record number when ByRecordNumber, else
// PositionNumber) into Position; sets SvpDigit. Raises when the two
// disagree, naming the file at fault when it can be told; false only when
// the user cancelled.
bool LoadPositionRecord(int positionNumber, TPosition& position, bool byRecordNumber);
// The position picker of the library, starting at the current position;
// the chosen position's record when the user chose one. The picker runs a
// modal loop of its own: the caller holds it in a TModalWindowScope.
std::optional<TPositionRec> ChooseNewPosition();
// The full name of a wage file: in the library's "sub" folder when there,
// else in its "PL" folder; empty when in neither.
QString SiblingDataFile(const QString& name);
// Loads the wage-area index and the occupations (once) and the
// destination's wages. IndexOnly stops after the index the first time.
// ShowMessages shows what failed; every failure frees the data.
bool LoadPrevWageData(bool indexOnly, bool showMessages);
bool LoadOesAreaIndex();
void LoadSocDescriptionIndex();
// The key of a wage area: the state code followed by the county code in
// four digits (999 for county 0), as a number: state 6, county 37 gives
// 60037.
int64_t OesAreaKey(int stateCode, int countyCode);
// Finds City's wage area in AreaIndex and reads its wages into Records;
// Records and FoundAreaIndex change only when the area is found and read.
// Served: Canada, the United Kingdom and the United States without
// Northern Mariana and American Samoa (states 74 and 75).
bool FindOesArea(const TCityDataRec& city, TOesDataList& records, const TOesAreaList& areaIndex, bool showMessage);
// Over DestOesRecords: the index of SocNumber, -1 when not there. With
// RoundToTen SocNumber first loses its last digit (the caller keeps that).
int FindSocRecord(int32_t& socNumber, bool roundToTen);
// Over SocDescIndex: the index of SocNumber, -1 when not there.
int FindSocDescription(int32_t socNumber);
// The rich text of occupation SocDescIndex[Index].
QByteArray SocDescriptionText(int index);
// The name of the area last found, for people: "Abilene, TX".
QString OesAreaDisplayName();
// An upper-case area name in mixed case. A last word of Roman numerals
// keeps its letters; with LowerLastWord a two-letter word stays in
// capitals ("NY-NJ").
QString CapitalizeAreaName(const QString& text, bool lowerLastWord);
// The library's ZIP-code file, opened for searching; EMyException naming
// the folder when the library has none.
std::unique_ptr<TZipCodeFile> OpenZipCodeFile();
// Frees the lists and resets the load state (the library changed).
void FreePrevWageData();
// The settings save function: "Pelto Dir" and "Pelto Pos".
bool SavePrevWageSettings();

// The prevailing-wage tab's checks before its screen is built: the data and
// the sibling (asking), the position library (asking for a newer sibling
// when it fails), the destination's wages.
bool PrevWageTabChecks();
// The check for a start on the prevailing-wage tab: data and sibling found
// without asking.
bool PrevWageStartChecks();
