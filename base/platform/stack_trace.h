#pragma once

#include <QString>

namespace base {

// The calling thread's stack as text, one frame a line; for error records.
QString currentStackTrace();

} // namespace base
