/*
 * Holds a document's settings; default construction draws a new random guid.
 */
#pragma once

#include <QString>
#include <QUuid>

namespace crdt {

struct YDocOptions
{
    bool gc = true;
    QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool autoLoad = false;
};

} // namespace crdt
