#pragma once

#include <QString>

#include <functional>

namespace local_store {

// The database layer reports on standard output, one line per event, never in
// the log file. Tests install a sink to read the lines; it may be called from
// a database thread.
void printLine(const QString &line);
void setConsoleSinkForTesting(std::function<void(const QString &)> sink);

} // namespace local_store
