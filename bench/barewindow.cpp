// The yardstick for the program's start: a bare Qt main window with what
// Zentrimo's main window has around its screens (a menu bar of seven menus,
// a row of four tabs, a status bar of three panels) and nothing else.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Qt Window"));
    for (const char* menu : {"&File", "&Edit", "&View", "&Options", "&Library", "&Internet", "&Help"}) {
        QMenu* items = window.menuBar()->addMenu(QString::fromLatin1(menu));
        for (int i = 0; i < 6; ++i)
            items->addAction(QStringLiteral("Item %1").arg(i));
    }
    auto* area = new QWidget;
    auto* tabs = new QTabBar;
    for (const char* tab : {"Two City Comparison", "Graphs", "Comparison List", "Immigration Analysis"})
        tabs->addTab(QString::fromLatin1(tab));
    auto* status = new QStatusBar;
    for (int i = 0; i < 3; ++i)
        status->addWidget(new QLabel(QStringLiteral("Panel %1").arg(i)));
    auto* layout = new QVBoxLayout(area);
    layout->addWidget(tabs);
    layout->addWidget(new QWidget, 1);
    layout->addWidget(status);
    window.setCentralWidget(area);
    window.resize(632, 460);
    window.show();
    return app.exec();
}
