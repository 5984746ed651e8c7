#pragma once
// The run-time exception family that the rest of the program raises and
// catches: one base class carrying a user-readable message, the silent abort,
// conversion errors, the file-stream errors and registry errors. Callers tell
// the kinds apart by class, so the hierarchy mirrors what they catch.

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString& Message() const { return message_; }
    void SetMessage(const QString& message);
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// Cancels an operation without telling the user anything.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    explicit EAbort(QString message) : Exception(std::move(message)) {}
};

// Raises the silent abort; used where the user cancelled.
[[noreturn]] void Abort();

class EConvertError : public Exception {
    using Exception::Exception;
};

// A file failure. Reason is the system's own words for it ("No space left
// on device") where the failing call gave them, empty where it gave none:
// a message box can then say why, not only which file.
class EStreamError : public Exception {
public:
    explicit EStreamError(QString message, QString reason = QString())
        : Exception(std::move(message)), reason_(std::move(reason))
    {
    }
    const QString& Reason() const { return reason_; }

private:
    QString reason_;
};
class EFileStreamError : public EStreamError {
    using EStreamError::EStreamError;
};
class EFOpenError : public EFileStreamError {
    using EFileStreamError::EFileStreamError;
};
class EFCreateError : public EFileStreamError {
    using EFileStreamError::EFileStreamError;
};
class EFilerError : public EStreamError {
    using EStreamError::EStreamError;
};
class EReadError : public EFilerError {
    using EFilerError::EFilerError;
};
class EWriteError : public EFilerError {
    using EFilerError::EFilerError;
};

// A failure of the settings store. A value that could not be written also
// names the store's file and the system's reason, where it gave one.
class ERegistryException : public Exception {
public:
    explicit ERegistryException(QString message, QString fileName = QString(), QString reason = QString())
        : Exception(std::move(message)), fileName_(std::move(fileName)), reason_(std::move(reason))
    {
    }
    const QString& FileName() const { return fileName_; }
    const QString& Reason() const { return reason_; }

private:
    QString fileName_;
    QString reason_;
};

// A call of an operation that a class leaves to its descendants.
class EAbstractError : public Exception {
public:
    EAbstractError() : Exception(QStringLiteral("Abstract Error")) {}
};
