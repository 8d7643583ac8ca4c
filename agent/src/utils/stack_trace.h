#pragma once

#include <QString>

namespace agent {

// The calling thread's stack, one frame a line, for error log entries. C++
// exceptions carry no trace of their own, so this is where they were caught.
QString currentStackTrace(int skipFrames = 1);

} // namespace agent
