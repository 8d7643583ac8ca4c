#pragma once

#include <QString>

#include <functional>

namespace base {

// Progress and per-item failure lines go to standard output, not the log
// file. Tests install a sink to read them.
void printLine(const QString &line);
void setConsoleSinkForTesting(std::function<void(const QString &)> sink);

} // namespace base
