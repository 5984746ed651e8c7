#pragma once
// The survey fields of the prevailing-wage screen (a weighted average from
// a salary survey, its source and publisher, dates, counts and texts): the
// screen is built anew at every visit of its tab, so what the fields hold
// is kept in the run's prevailing-wage session. The report variables and
// the wage report read them through the screen.

#include <QDate>
#include <QString>
#include <array>

// As at program start: empty texts, 0, today's date.
struct TSurveyFieldStore {
    // The plain fields in the screen's order: source, publisher, survey
    // position, employer location, survey area, OES area.
    std::array<QString, 6> texts;
    // Weighted average, employees, organizations, page number.
    std::array<double, 4> numbers{};
    // Publication date, data effective date.
    std::array<QDate, 2> dates{QDate::currentDate(), QDate::currentDate()};
    // The survey position's description and the survey's other data, as
    // rich text (HTML).
    std::array<QString, 2> memos;
};
