#include "app/startup/window_options.h"

#include "app/service/log/log_util.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tavrio {

void prepareWindow(QWidget *window, const WindowOptions &options)
{
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setAttribute(Qt::WA_TranslucentBackground, options.translucent);
    window->setWindowState(Qt::WindowNoState);
    window->resize(options.size);
    window->setMinimumSize(options.minimumSize);
    window->setWindowTitle(options.title);
    if (options.center) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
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
