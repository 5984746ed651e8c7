#pragma once
// The base of every tab screen of the main window. The main window calls
// only these operations; each screen fills in the ones it offers. A screen
// is created by the tab change with the main window's tab area as its
// parent and freed by the next tab change or when the main window closes.
//
// A screen reaches the main window only through this base: it adds its own
// menu items, takes over shared items and installs its key handler with the
// protected operations below, and everything it took is given back when it
// closes or is freed (also when its construction fails half-way).

#include "mainform.h"

#include "areas/arearecords.h"

#include <QList>
#include <QWidget>
#include <cstdint>
#include <functional>

class TChildForm : public QWidget {
    Q_OBJECT
public:
    // Enables the main menu's items for the new screen (see FormCreate).
    explicit TChildForm(QWidget* parent = nullptr);
    ~TChildForm() override;

    // The help topic of Help, "On Current Screen".
    int helpFileId = 5005;

    virtual void PrintScreen() {}
    virtual void SendEmail(bool ExportToPDFOnly) {}
    // Separator: tab for spreadsheets, a blank for text files; a width of
    // 0 (or none given) means the screen's own.
    virtual void CopyToClipboard(QChar separator, const QList<uint8_t>& ClipboardColWidths) {}
    // Keys the main window previews; setting Key to 0 consumes it.
    virtual void FormKeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {}
    virtual void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {}
    // After the user-defined average editor: the record it returned.
    virtual void UpdateScreen(const TCityDataRec& dataRec) {}

    // The screen's own close query; the main window runs it before closing
    // and does not stop for its answer.
    virtual bool FormCloseQuery() { return true; }
    // Run by the main window just before it frees the screen.
    virtual void FormClose();

protected:
    // Every item of the main menu is enabled for the new screen, except the
    // ones whose commands the program does not offer yet and the shared
    // "&Base City" and "&Destination City", which only a screen that handles
    // them enables (AttachCityHandlers). "&E-Mail Current Screen" is enabled
    // only when the program folder is writable.
    void FormCreate();

    // Points the shared Edit items "&Base City" and "&Destination City" at
    // this screen's handlers and enables them; they are let go when the
    // screen is freed.
    void AttachCityHandlers(std::function<void()> onBaseCity, std::function<void()> onDestCity);
    // Moves every item of Items into a main menu at Pos, Pos + 1, ...; they
    // stay the screen's and vanish with it.
    void AddMenuItems(TMainMenuId menu, int pos, QMenu* items);
    // A shared item runs Handler while the screen is shown.
    void TakeOverMenuItem(TSharedMenuItem item, std::function<void()> handler);
    // Enables or disables an item the screen took over.
    void EnableTakenMenuItem(TSharedMenuItem item, bool enabled);
    // How wide the main window may be made while the screen shows; the
    // screen puts the usual limit back when it closes.
    void SetMainWindowMaxWidth(int width);
    // The main window's widest width and its width (a screen with more
    // columns widens it); the screen puts 640 back when it closes.
    void SetMainWindowWidth(int width);
    // The screen's handler of the key presses the main window previews.
    // Install it last in the screen's construction.
    void InstallKeyPressHandler(TFormKeyPressEvent handler);
};
