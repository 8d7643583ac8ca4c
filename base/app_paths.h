#pragma once

#include <QString>

namespace base {

// Every folder the app writes lives under one data root: TAVRIO_HOME when set
// (tests point it at a temporary folder), else the platform's app-data folder.
QString dataRoot();

// The user's documents folder; $TAVRIO_HOME/Documents when TAVRIO_HOME is set,
// so tests never touch the real home.
QString documentsDir();

// The folder of the running executable.
QString executableDir();

// True when TAVRIO_HOME is set: the run keeps all its state under it.
bool isIsolatedHome();

} // namespace base
