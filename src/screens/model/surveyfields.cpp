/*
 * Global survey field store; a reset empties it and dates it today.
 */
#include "surveyfields.h"

TSurveyFieldStore SurveyFields;
QString SurveyDestinationName;

void ResetSurveyFields()
{
    SurveyFields = TSurveyFieldStore{};
    SurveyFields.dates.fill(QDate::currentDate());
    SurveyDestinationName.clear();
}
