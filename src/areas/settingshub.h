#pragma once
// The program's settings hub and its shared city records. Units that keep
// settings under the program's own key (platform/settingskeys.h) register a load procedure, a save
// function or both; the main window runs the load procedures once the area
// database exists and the save functions, in registration order, when it is
// about to close.

#include "arearecords.h"

#include "foundation/workerthread.h"
#include "platform/registry.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TMardoData;

using TSettingsLoadProc = std::function<void()>;
// True: saved, go on with the next one.
using TSettingsSaveFunc = std::function<bool()>;

// The current base and destination cities every screen reads and updates.
extern TCityDataRec BaseCityRec;
extern TCityDataRec DestCityRec;

// Open only while the registered procedures run.
extern Registry* SettingsRegistry;

// The methodology document that screens print and attach.
extern const QString MethodologyFileName;

// The area database unit: its initialization creates the two lists, clears
// the database-loaded flag and creates the usage-activity recorder; its
// finalization frees them.
void InitializeMardoDataUnit();
void FinalizeMardoDataUnit();

void RegisterSettingsLoadProc(TSettingsLoadProc proc);
void RegisterSettingsSaveFunc(TSettingsSaveFunc func);
int SettingsLoadProcCount();
int SettingsSaveFuncCount();

// Sets the default base (the U.S. average) and destination (the Canadian
// average) and runs the load procedures. On a first start the program's
// key does not exist yet: the procedures find nothing stored, and the key
// is made by CreateProgramKey, which the program runs once its window shows
// (writing settings costs more than the window may wait for).
void LoadSettings();
// Makes the program's key when it is missing. "Error reading system
// registry." when it can be neither opened nor created.
void CreateProgramKey();
// Runs the save functions until one returns false; the result is true when
// all returned true. A settings file that cannot be written stops none of
// them: once they have run (or one raised), an error box says that the
// settings of this session were not saved, where and why, and the result
// stays true, so the program still closes.
bool SaveSettings();

// The area database's files read on a thread of their own (the lists of a
// TMardoData, nothing that shows or asks), so that the program's start goes
// on meanwhile: the splash screen is made while they are read, and Take
// waits for the rest. A reading that StartAreaDatabase never takes is waited
// for and freed with its owner.
class TAreaDatabasePreload {
public:
    TAreaDatabasePreload();
    ~TAreaDatabasePreload();
    TAreaDatabasePreload(const TAreaDatabasePreload&) = delete;
    TAreaDatabasePreload& operator=(const TAreaDatabasePreload&) = delete;

    // Waits for the reading; its failure raises here. Without a thread for
    // it, the files are read now.
    std::unique_ptr<TMardoData> Take();

private:
    std::unique_ptr<TMardoData> read_;
    std::exception_ptr failure_;
    // Last: the thread ends before what it writes goes.
    TWorkerThread reading_{"area data"};
};

// The area database's start at program start: created (or taken from
// Preload), its averages loaded, the national indexes set and the settings
// loaded. A failure frees what was made and passes on.
void StartAreaDatabase(TAreaDatabasePreload* preload = nullptr);
// Frees the area database (its countries file is written back).
void CloseAreaDatabase();
