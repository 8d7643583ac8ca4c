/*
 * Ends the program in a fixed order once the event loop has returned: window first, then
 * outstanding work, then services. Closing pages can start new work, so the drain comes after the
 * window, and that work may still need services, so the app context goes last. The exit code is
 * passed through unchanged.
 */
#include "app/startup/orderly_exit.h"

#include "app/service/log/log_util.h"
#include "base/app_context.h"
#include "base/pending_work.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>

namespace tavrio {

namespace {

void console(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

} // namespace

QString OrderlyExit::pendingLine(const QStringList &pending, std::chrono::milliseconds drainBound)
{
    return QStringLiteral("[Exit] still pending after %1 ms: %2")
        .arg(drainBound.count())
        .arg(base::PendingWork::summary(pending));
}

int OrderlyExit::finish(std::unique_ptr<QWidget> window, int code, std::chrono::milliseconds drainBound)
{
    QElapsedTimer clock;
    clock.start();
    // Closing the window below must not post another quit: it would cut the drain short.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QApplication::closeAllWindows();
    window.reset();
    // The event loop no longer runs, so objects released with deleteLater() would stay alive
    // unless their deferred deletes are delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 pagesMs = clock.elapsed();

    const QStringList left = base::PendingWork::drain(drainBound);
    if (!left.isEmpty()) {
        const QString line = pendingLine(left, drainBound);
        console(line);
        LogUtil::log(line);
    }

    // With 120 ms on the clock after the pages and 420 ms now, the drain took 300 ms.
    const qint64 drainMs = clock.elapsed() - pagesMs;
    base::AppContext::shutdown();
    if (qEnvironmentVariableIsSet("TAVRIO_EXIT_TIMING"))
        console(QStringLiteral("[Exit] finished in %1 ms (pages %2 ms, drain %3 ms, services %4 ms)")
                    .arg(clock.elapsed())
                    .arg(pagesMs)
                    .arg(drainMs)
                    .arg(clock.elapsed() - pagesMs - drainMs));
    return code;
}

} // namespace tavrio
