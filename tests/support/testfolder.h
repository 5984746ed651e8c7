#pragma once
// Each test works in a folder of its own: the program folder (DataPath) and
// the settings store point into it for the test's lifetime.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestFolder {
public:
    TestFolder();
    ~TestFolder();

    QString Path() const { return dir_.path(); }
    // <folder>/<relative>; "program" holds the program folder.
    QString PathOf(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }
    QString ProgramFolder() const { return PathOf(QStringLiteral("program")); }

    // Copies the generated sample area data into the program folder.
    void CopySampleData() const;
    // Copies files the build put into the program folder (templates,
    // documents) into this one.
    void CopyBuiltFiles(const QStringList& names) const;
    // Copies the files below From (a folder the build made: the sample data
    // library, the sample sibling program) to the same places below the
    // folder Relative of this one.
    void CopyTree(const QString& from, const QString& relative) const;

    // Writes bytes to a file below the folder, creating its folders.
    QString WriteFile(const QString& relative, const QByteArray& bytes) const;
    // The same for a program only its owner may run (a shell script).
    QString WriteScript(const QString& relative, const QByteArray& text) const;
    // A named pipe that no program writes to, in place of whatever was there:
    // a reader that waits for it waits for ever.
    QString MakeNamedPipe(const QString& relative) const;
    static QByteArray ReadFile(const QString& path);

private:
    QTemporaryDir dir_;
};
