#pragma once

#include "agent/src/persistence/entities/employee_entity.h"

#include <QColor>
#include <QList>
#include <QString>

namespace tavrio {

class DesktopLayoutTokens;

// The employees, in their order, whose name or description contains the query
// ignoring case; the query is taken as typed, blanks included. An empty query
// keeps them all.
QList<agent::AiEmployeeEntity> filterSessionEmployees(const QList<agent::AiEmployeeEntity> &employees,
                                                      const QString &query);

// The accent of the row at `index` of the shown list: primary, amber, violet,
// blue, then again.
QColor sessionEmployeeAccent(const DesktopLayoutTokens &tokens, int index);

} // namespace tavrio
