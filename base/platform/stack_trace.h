#pragma once

#include <QString>

namespace base {

// The calling thread's stack as text, one numbered frame a line, for error
// records: C++ exceptions carry no trace of their own, so this is where they
// were caught. Empty when the platform gives none.
QString currentStackTrace();

} // namespace base
