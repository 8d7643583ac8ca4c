#pragma once

#include "agent/src/persistence/entities/employee_entity.h"

#include <QList>
#include <QString>

namespace tavrio {

// The employees, in their order, whose name or description contains the query
// ignoring case; the query is taken as typed, blanks included. An empty query
// keeps them all.
QList<agent::AiEmployeeEntity> filterSessionEmployees(const QList<agent::AiEmployeeEntity> &employees,
                                                      const QString &query);

} // namespace tavrio
