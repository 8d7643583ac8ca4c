#pragma once

#include "local_store/src/models/system_log.h"

#include <QColor>
#include <QList>
#include <QString>

namespace tavrio {

// How the mobile log viewer marks a level: its chip and detail labels, its
// colour from the kit and its list and detail icons.
namespace mobile_log_level_look {

const QList<local_store::LogLevel> &order();
QString chipLabel(local_store::LogLevel level);
QString detailLabel(local_store::LogLevel level);
QColor colour(local_store::LogLevel level);
QString listIcon(local_store::LogLevel level);
QString detailIcon(local_store::LogLevel level);

} // namespace mobile_log_level_look

} // namespace tavrio
