/*
 * Chooses the main window's options for desktop or mobile, applies them before the window is
 * shown, then shows it with focus.
 */
#include "app/startup/window_options.h"

#include "app/service/log/log_util.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tavrio {

WindowOptions WindowOptions::forPlatform(bool mobile)
{
    WindowOptions options;
    if (mobile) {
        options.size = QSize(390, 844);
        options.framed = true;
        options.translucent = false;
    }
    return options;
}

void prepareWindow(QWidget *window, const WindowOptions &options)
{
    // Changing this flag hides a window that is already visible, so prepareWindow() belongs before
    // showWindow().
    window->setWindowFlag(Qt::FramelessWindowHint, !options.framed);
    // A framed window is kept opaque even when translucency is asked for.
    window->setAttribute(Qt::WA_TranslucentBackground, options.translucent && !options.framed);
    window->setWindowState(Qt::WindowNoState);
    window->resize(options.size);
    window->setMinimumSize(options.minimumSize);
    window->setWindowTitle(options.title);
    if (options.center) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            // A 1200 × 800 window on an available area of 1920 × 1040 at the origin lands at (360,
            // 120).
            QRect frame(QPoint(), options.size);
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
}

void showWindow(QWidget *window)
{
    LogUtil::log(QStringLiteral("window setBackgroundColor"));
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace tavrio
