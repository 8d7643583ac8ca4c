#pragma once

#include <QProcess>

#include <chrono>
#include <functional>

namespace base::test {

// Whether the process (or one below it: a launcher may start the server as
// its child) itself listens on the loopback port, rather than another test's
// server that took the port between the probe for a free one and the bind.
// Where the kernel lists no sockets, anything that accepts counts.
bool processListensOn(qint64 pid, int port);

// The process, once started, ends with the test process: a test that crashes
// leaves no server behind holding its output open (ctest would wait for it).
void endWithThisProcess(QProcess &process);

enum class Listening { yes, ended, silent };

// Waits until the started process listens on the port itself, ends (the port
// was taken meanwhile, or it failed), or the deadline passes.
Listening untilListening(QProcess &process, int port, std::chrono::milliseconds deadline);

// Starts a server with `start(process, port)` on a port found free, again on
// another one when it ends because something took the port first; the server
// ends with the test process. The port it listens on, or 0.
int startOnFreePort(QProcess &process, const std::function<void(QProcess &, int port)> &start,
                    std::chrono::milliseconds deadline = std::chrono::seconds(20));

} // namespace base::test
