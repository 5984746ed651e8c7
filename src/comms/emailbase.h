#pragma once
// The base of the e-mail transports. A transport reads (and may tidy) the
// To, Cc, Bcc, subject and message boxes of the e-mail form, keeps the list
// of files to attach and sends. The boxes belong to the form; a transport
// reaches them only through the small interface below, so the transports
// need no window of their own.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// One box of the e-mail form as a transport sees it.
class TEmailEdit {
public:
    virtual ~TEmailEdit() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual void SetFocus() = 0;
};

// Every message that says a send failed starts by saying so: Why follows
// that line.
QString MessageNotSentText(const QString& why);

class TEmailBaseObject {
public:
    TEmailBaseObject();
    virtual ~TEmailBaseObject();
    TEmailBaseObject(const TEmailBaseObject&) = delete;
    TEmailBaseObject& operator=(const TEmailBaseObject&) = delete;

    TEmailEdit* ebSubject = nullptr;
    TEmailEdit* ebTo = nullptr;
    TEmailEdit* ebCC = nullptr;
    TEmailEdit* ebBCC = nullptr;
    TEmailEdit* MessageBody = nullptr;
    // The e-mail form: the owner of the transport's dialogs.
    QObject* ParentForm = nullptr;
    // The files to attach, in the order added, each once.
    QStringList Attachments;

    // Adds an existing file once; its index (also when it was there
    // already). A missing file adds nothing and gives 0.
    virtual int AddAttachment(const QString& FileToAttach);
    // 0 To, 1 Cc, 2 Bcc.
    virtual void ShowAddressBook(int Value) = 0;
    // True when the message went out. For a transport that hears only
    // later whether the message went or the desktop's mail program took it
    // (SettlesLater), true when the transfer or hand-over began:
    // SendSettled then runs once with the outcome. False when the message
    // did not go (the user was told why). The form passes two empty texts.
    virtual bool SendEmail(const QByteArray& PreMessage, const QByteArray& PostMessage) = 0;
    virtual bool SettlesLater() const { return false; }
    // Set by the form: HandedOver, or else why not (without the leading
    // "The message was not sent."); no words when the transport told the
    // user itself.
    std::function<void(bool handedOver, const QString& failure)> SendSettled;
    // When an address box loses the focus and before every send.
    virtual void AddressEditBoxExit() {}
    // What the form tells the user after a send that returned true.
    virtual QString SentMessage() const;
    // After a send that returned true; failures are the transport's own
    // business and never reach the user.
    virtual void AfterSent() {}
    // Stores what the transport keeps for the user (the SMTP accounts);
    // called once before it is freed. Failures are raised.
    virtual void Finish() {}

    void SetEdits(TEmailEdit* ATo, TEmailEdit* ACC, TEmailEdit* ABCC, TEmailEdit* ASubject, TEmailEdit* ABody);

protected:
    // The message box's lines.
    QStringList BodyLines() const;
};
