#pragma once
// A SaveOmbrantActivity request as the service reads it: the record's
// elements in order, its parameter lines and the operation's children.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ParsedActivityRequest {
    QString operationNamespace;
    // The operation's children by name, in order ("ombrantActivity", "authorizationId").
    QStringList operationChildren;
    // The record's elements with their text; Parameters' lines joined by "|".
    QList<QPair<QString, QString>> record;
    QStringList parameters;
    QString authorizationId;

    QString Field(const QString& name) const;
};

ParsedActivityRequest ParseActivityRequest(const QByteArray& body);
