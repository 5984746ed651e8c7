/*
 * Builds the content of the prevailing-wage screen's rich-text pages and picks the wage record and
 * area behind them. OesPageFigures derives the four wage levels, the projected wage and the loss
 * from one wage record and the destination's salary equation. Those figures and their texts, held
 * in a TOesPageData, give each template variable its value through OesPageVariable.
 * TemplateVariables lists a template's variables, and FillTemplateVariables replaces them in a
 * QTextDocument with whatever a value function returns. The lookups read and restore the session's
 * destination data.
 */
#include "prevwagepages.h"

#include "prevwagedata.h"

#include "areas/calculate.h"
#include "foundation/textformat.h"
#include "platform/fonttwins.h"
#include "platform/rtfreader.h"

#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

const QString kOesPageFileName = QStringLiteral("oes2.rtf");

QString JobZoneFileName(char svpDigit)
{
    // Any character other than '1' to '7', including a 0 for no SVP digit, falls to zone 5; '6'
    // gives "jobzone3.rtf".
    int zone = 5;
    switch (svpDigit) {
    case '1':
    case '2':
    case '3': zone = 1; break;
    case '4':
    case '5': zone = 2; break;
    case '6': zone = 3; break;
    case '7': zone = 4; break;
    default: break;
    }
    return QStringLiteral("jobzone%1.rtf").arg(zone);
}

// ------------------------------------------------ which record serves

bool DestinationHoldsSoc(int32_t socNumber)
{
    int32_t broad = socNumber;
    // The broad lookup runs only when the exact one fails, and it works on its own copy of the
    // number.
    return FindSocRecord(socNumber, false) >= 0 || FindSocRecord(broad, true) >= 0;
}

int FindPositionSocRecord(int32_t& socNumber)
{
    const int exact = FindSocRecord(socNumber, false);
    // When there is no exact record, the broad lookup decides the result and leaves socNumber with
    // its last digit 0.
    return exact >= 0 ? exact : FindSocRecord(socNumber, true);
}

bool FindDestinationArea(const TCityDataRec& candidate, bool showMessage)
{
    TPrevWageSession& session = PrevWageSession();
    // Saved before the search because FindOesArea may change them even when it fails; they are put
    // back below. Without both indexes no search runs and the result is false.
    const int foundBefore = session.FoundAreaIndex;
    const uint16_t stateBefore = session.LastAreaStateCode;
    if (session.DestOesRecords && session.OesAreaIndex &&
        FindOesArea(candidate, *session.DestOesRecords, *session.OesAreaIndex, showMessage))
        return true;
    session.FoundAreaIndex = foundBefore;
    session.LastAreaStateCode = stateBefore;
    return false;
}

// ---------------------------------------------------- the OES data page

TOesPageFigures OesPageFigures(const TOesDataRec& record, int32_t nationalSalary, const TCityDataRec& destination)
{
    TOesPageFigures figures;
    figures.level1 = record.level1Wage;
    figures.level4 = record.level4Wage;
    const double step = (figures.level4 - figures.level1) / 3;
    figures.level2 = figures.level1 + step;
    figures.level3 = figures.level4 - step;
    // The equations are stored in single precision and were fitted so.
    const TCityEqRec& equation = destination.salEq[size_t(LevelOfSalary(nationalSalary))];
    const float projected = float(nationalSalary) * equation.coef + equation.intr;
    figures.projected = projected;
    // Level IV is 70000 and projected is 65000.4, so overpay is 4999.6, yearlyLoss is 5000 and
    // threeYearLoss is 15000. A projected wage above Level IV gives 0.
    figures.overpay = std::max(0.0, figures.level4 - figures.projected);
    // Rounded as the page's numbers are: to the nearest, ties to even.
    figures.yearlyLoss = std::nearbyint(figures.overpay);
    figures.threeYearLoss = 3 * figures.yearlyLoss;
    return figures;
}

namespace {

QString WithCommas(double value)
{
    return RealToText(0, 0, false, value, true);
}

QString WageOrNA(double value)
{
    // A zero wage, such as a level from a record that has none, shows as "N/A" and not as "0".
    return value == 0 ? QStringLiteral("N/A") : WithCommas(value);
}

} // namespace

QString OesPageVariable(const QString& variable, const TOesPageData& data)
{
    const TOesDataRec& r = data.record;
    const TOesPageFigures& f = data.figures;
    // Matching ignores letter case, so "<Year1>" and "<year1>" give the same value.
    const QString name = variable.toLower();
    // With currentYear N, <year1> to <year3> show N-2, N-1 and N.
    if (name == u"<year1>")
        return QString::number(data.currentYear - 2);
    if (name == u"<year2>")
        return QString::number(data.currentYear - 1);
    if (name == u"<year3>")
        return QString::number(data.currentYear);
    if (name == u"<type3>")
        return QString::number(r.wageType);
    if (name == u"<mean3>")
        return WageOrNA(r.meanWage);
    if (name == u"<levelic>")
        return WageOrNA(f.level1);
    if (name == u"<leveliic>")
        return WageOrNA(f.level4);
    if (name == u"<level2c>")
        return WageOrNA(f.level2);
    if (name == u"<level3c>")
        return WageOrNA(f.level3);
    if (name == u"<jobtitle>")
        return data.positionTitle;
    if (name == u"<oesjobfamily>" || name == u"<oesjobfamily2>")
        return data.socTitle;
    if (name == u"<socjobnum>" || name == u"<socjobnum2>")
        return QString::number(r.socNumber);
    if (name == u"<oesarea>" || name == u"<oesarea2>")
        return QString::number(r.areaCode) + QLatin1Char(' ') + data.areaName;
    if (name == u"<svp>")
        return data.svpDigit ? QString(QLatin1Char(data.svpDigit)) : QString();
    // The amount ends its line on the page itself: no paragraph after it.
    if (name == u"<estoverpay>")
        return f.yearlyLoss != 0 ? QStringLiteral("US$ ") + WithCommas(f.yearlyLoss) : QStringLiteral("None");
    if (name == u"<compvalue>")
        return WithCommas(f.projected);
    if (name == u"<potenloss>" || name == u"<potenloss2>")
        return WithCommas(f.threeYearLoss);
    if (name == u"<losssummary>")
        return f.threeYearLoss != 0
                   ? QStringLiteral("an employer who pays the Level IV wage where the position\u2019s projected median "
                                    "would do may pay up to US$ ") +
                         WithCommas(f.threeYearLoss) + QStringLiteral(" more over three years.")
                   : QStringLiteral("the Level IV wage does not lie above the position\u2019s projected median: no "
                                    "loss is projected.");
    // An unknown variable gets an empty value, so filling the page simply removes it.
    return {};
}

QStringList TemplateVariables(const QString& text)
{
    QStringList variables;
    qsizetype from = 0;
    for (;;) {
        // A '<' inside a variable stays in it: "<a<b>" is one variable. Scanning resumes after
        // each '>', so "x <Year1> <MEAN3>" gives "<year1>" and "<mean3>".
        const qsizetype open = text.indexOf(QLatin1Char('<'), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        variables << text.mid(open, close - open + 1).toLower().trimmed();
        from = close + 1;
    }
    return variables;
}

void FillTemplateVariables(QTextDocument& page, const QStringList& variables,
                           const std::function<QString(const QString&)>& valueOf)
{
    for (const QString& variable : variables) {
        // Without FindCaseSensitively the search ignores letter case.
        QTextCursor found = page.find(variable, QTextCursor(&page));
        if (found.isNull())
            continue;
        // The replaced text's format is reused, so the value looks like the placeholder it
        // replaces.
        const QTextCharFormat format = found.charFormat();
        // The edit block makes the removal and all insertions one undo step.
        found.beginEditBlock();
        found.removeSelectedText();
        // A value of "a\rb" becomes two paragraphs, with insertBlock placed between them.
        const QStringList paragraphs = valueOf(variable).split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                found.insertBlock();
            found.insertText(paragraphs[i], format);
        }
        found.endEditBlock();
    }
}

// ------------------------------------------------ the SOC description

void BuildSocDescriptionPage(QTextDocument& page, const TSocDesRec& occupation, const QByteArray& description)
{
    // The page is emptied first, so each call rebuilds the whole page.
    page.clear();
    QTextCharFormat heading;
    heading.setFontFamilies({TwinFontFamily(QStringLiteral("Arial"))});
    heading.setFontPointSize(11);
    QTextCharFormat bold = heading;
    bold.setFontWeight(QFont::Bold);

    QTextCursor cursor(&page);
    cursor.setCharFormat(heading);
    cursor.insertText(QStringLiteral("Crosswalk to "), heading);
    cursor.insertText(QStringLiteral("SOC Dictionary of Occupations'"), bold);
    cursor.insertText(QStringLiteral(" Descriptions"), heading);
    // Two blocks leave one empty paragraph between the heading and the title, and again after the
    // title.
    cursor.insertBlock();
    cursor.insertBlock();
    cursor.insertText(QString::number(occupation.socNumber) + QLatin1Char(' ') + occupation.title.Text(), heading);
    cursor.insertBlock();
    cursor.insertBlock();

    QTextCharFormat defaults;
    defaults.setFontFamilies({TwinFontFamily(QStringLiteral("Arial"))});
    defaults.setFontPointSize(10);
    // The description is inserted at the cursor, after the heading, with Arial 10 as its fallback
    // format.
    InsertRtf(cursor, description, defaults);
}
