#pragma once
// Code that the program runs or loads from outside its own folder (the
// updater, the sibling program's position library, the data library's
// program) runs with the user's rights. It runs only from a file that the
// user or root owns and no other user may change, below folders of which the
// same holds all the way up to the root, reached through no symbolic link
// that another user owns or could replace: anyone who could change one of
// those could put code of theirs in the file's place.
//
// The check is made on the open file, and the caller copies, runs or loads
// that very open file (through its /proc/self/fd path), so nothing swapped
// in after the check is ever used.

#include "volumes.h"

#include <QString>
#include <sys/types.h>

// Why a file or folder with this owner and mode is unfit to hold code the
// user runs (Self is the user's id); empty when it is fit. What names it in
// the reason ("The folder /opt/x"). A folder that root owns and that has
// the sticky bit (/tmp) is fit although others may write in it: they can
// add files there but not rename or remove the user's.
QString OwnershipProblem(const QString& what, uid_t owner, mode_t mode, uid_t self, bool folder);

// A file the program is about to copy, run or load, opened and checked.
class TCheckedCode {
public:
    // Opens File (following symbolic links) and checks the open file, every
    // folder from the one that holds it up to the root, and every symbolic
    // link the name leads through on its way to the open file: each must be
    // the user's or root's, and the folders that hold them pass the rule of
    // the file's folders up to the root (a link there could be pointed
    // elsewhere, or another put in its place). A program or library cut
    // short is refused as damaged (elfcheck.h).
    explicit TCheckedCode(const QString& file);
    ~TCheckedCode();
    TCheckedCode(TCheckedCode&& other) noexcept;
    TCheckedCode& operator=(TCheckedCode&&) = delete;
    TCheckedCode(const TCheckedCode&) = delete;
    TCheckedCode& operator=(const TCheckedCode&) = delete;

    // The file passed the check and was not refused since: it may be used.
    bool Usable() const { return descriptor_ >= 0; }
    // Why it may not be used; empty when it may, or when the user chose not
    // to use it (Refuse with no reason).
    const QString& Problem() const { return problem_; }
    bool Declined() const { return !Usable() && problem_.isEmpty(); }

    // The name it was opened by, and where the open file lies.
    const QString& File() const { return file_; }
    const QString& RealPath() const { return realPath_; }
    QString RealFolder() const;
    // The kind of volume that holds it (fixed when that cannot be told).
    TDriveType DriveType() const { return driveType_; }

    // The open file's descriptor (-1 when it may not be used) and its path
    // ("/proc/self/fd/N"), to copy or load it from (empty when it may not
    // be used).
    int Descriptor() const { return descriptor_; }
    QString DescriptorPath() const;
    // The same, for a program started from it now: the open file is handed
    // down to the new process, where the path names the same file (a script
    // needs it open when its interpreter reads it).
    QString InheritedPath();

    // Closes the file: it may not be used, for the reason given (none when
    // the user chose not to use it).
    void Refuse(const QString& problem);

private:
    void Check();

    QString file_;
    QString realPath_;
    QString problem_;
    TDriveType driveType_ = TDriveType::dtFixed;
    int descriptor_ = -1;
};
