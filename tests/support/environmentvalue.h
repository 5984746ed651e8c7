#pragma once
// An environment variable kept for one test: what it held (or that it was not
// set) comes back when the guard ends, whatever the test set meanwhile.

#include <QByteArray>
#include <QtGlobal>

class EnvironmentValue {
public:
    explicit EnvironmentValue(const char* name) : name_(name), saved_(qgetenv(name)) {}
    EnvironmentValue(const char* name, const QByteArray& value) : EnvironmentValue(name) { qputenv(name, value); }
    ~EnvironmentValue()
    {
        if (saved_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, saved_);
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    QByteArray saved_;
};
