#pragma once
// The user's home area when no base city is saved: the location the maker's
// web site left in a browser cookie, else the one found on an earlier run,
// else the national average of the user's country. The finder knows nothing
// of the area database: a descendant decides which names are areas and how
// a state abbreviation is written out.

#include <QString>

class TDefaultArea {
public:
    virtual ~TDefaultArea() = default;
    // Is this name an area the caller can use?
    virtual bool AreaOk(const QString& Area) = 0;
    // The state or province name for a cookie's state text.
    virtual QString ExpandState(const QString& State) = 0;

    // The default area: a name AreaOk accepts, or a country name followed
    // by " Average" from the user's country.
    QString GetDefault(const QString& OmbrantRegId);

private:
    QString CookieArea(const QString& fileName);
    QString WindowsCountry();
};

// The scrambling of the remembered area: its own inverse.
QString ScrambleAreaInit(const QString& text);

// Where the browser location cookies of the maker's web site are kept: a
// per-user folder beside the settings store ("<config>/QEL/Cookies/").
QString CookieFolder();
