#pragma once

namespace base {

// SIGTERM, SIGINT and SIGHUP make the application leave its event loop
// normally, so pending writes are finished at exit instead of being cut off.
void quitOnTerminationSignals();

} // namespace base
