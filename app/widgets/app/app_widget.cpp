/*
 * Shows a loading page while an asynchronous first-run callback runs, then swaps in the router's
 * view inside a window frame. The constructor queues initApp, which awaits the callback and on
 * success calls showRouter, switches the stack and emits initialised(); a failure leaves the
 * loading page up with the message. setRouter has to come before the callback completes, because
 * showRouter reads the router once and does nothing without it. Separately, an application-wide
 * event filter turns presses near the window's edges into system resizes.
 */
#include "app/widgets/app/app_widget.h"

#include "app/route/app_router.h"
#include "app/service/log/log_util.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/loading_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/app/view_openers.h"
#include "app/widgets/app/window_frame.h"
#include "base/error.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <QEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

namespace tavrio {

AppWidget::AppWidget(FirstRunCallback firstRun, QWidget *parent)
    : QWidget(parent), _firstRun(std::move(firstRun)), _stack(new QStackedLayout(this)),
      _loading(new LoadingView(this)), _content(new QWidget(this))
{
    _stack->setContentsMargins(0, 0, 0, 0);
    _stack->addWidget(_loading);
    _stack->addWidget(_content);
    _stack->setCurrentWidget(_loading);
    // Started from the event loop, once, so the window can show its first frame.
    QTimer::singleShot(0, this, [this] { initApp(); });
}

AppWidget::~AppWidget() = default;

QCoro::Task<void> AppWidget::initApp()
{
    // The widget can be destroyed while the coroutine is suspended, so no member may be touched
    // after the await until this pointer has been checked.
    QPointer<AppWidget> self(this);
    try {
        co_await _firstRun(this);
    } catch (const std::exception &e) {
        const QString message = base::errorMessage(e);
        // Logged before the check on self, so the failure is recorded even if the widget has gone.
        LogUtil::error(QStringLiteral("start-up failed: ") + message);
        if (self) {
            self->_loading->showFailure(message);
            Q_EMIT self->initialisationFailed(message);
        }
        co_return;
    }
    if (!self)
        co_return;
    // The frame and first page are built while the loading page still shows, so the switch reveals
    // finished content. The signal comes last, so its listeners already see isInitialised() as
    // true.
    _initialised = true;
    showRouter();
    _stack->setCurrentWidget(_content);
    Q_EMIT initialised();
}

void AppWidget::setRouter(AppRouter *router, bool composited)
{
    _router = router;
    _composited = composited;
    // Presses near the window's edge resize it, whichever child they land on.
    qApp->installEventFilter(this);
}

void AppWidget::showRouter()
{
    if (!_router)
        return;
    _frame = new WindowFrame(_router->view(), _composited, _content);
    // The window may have been maximised during loading, before there was a frame to tell;
    // followWindowState kept the state in _maximised.
    _frame->setMaximised(_maximised);
    auto *layout = new QVBoxLayout(_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    auto &history = GlobalRouteHistoryService::instance();
    history.setNavigator(_router);
    // A current history entry is reopened; without one the app starts at "/".
    const auto &current = history.current();
    _router->goTo(current ? current->key : QStringLiteral("/"));
    installShortcuts();
    // With this widget as the connection's context, both connections end when it is destroyed. The
    // toast's context is looked up when the signal arrives, so it lands on the page shown at that
    // moment.
    connect(&SyncConflictNotices::instance(), &SyncConflictNotices::localVersionsKept, this,
            [](const QString &, const QStringList &, const QString &message) {
        Toast::show(Routes::currentContext(), message);
    });
    connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, this,
            [](const QString &, const QString &, const QString &message) {
        Toast::show(Routes::currentContext(), message);
    });
}

// Each handler asks for the current context when the keys are pressed, because the page on screen
// changes after the shortcuts are made.
void AppWidget::installShortcuts()
{
    auto *search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(search, &QShortcut::activated, this,
            [] { ViewOpeners::open(ViewOpeners::View::globalSearch, Routes::currentContext()); });
    auto *back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(back, &QShortcut::activated, this, [] {
        auto &history = GlobalRouteHistoryService::instance();
        if (history.canBack())
            history.goBack(Routes::currentContext());
    });
    auto *forward = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this);
    connect(forward, &QShortcut::activated, this, [] {
        auto &history = GlobalRouteHistoryService::instance();
        if (history.canForward())
            history.goForward(Routes::currentContext());
    });
}

// Takes window coordinates. With an edge of 12 in an 800 by 600 window, x from 0 to 11 is left and
// y from 588 is bottom, so (5, 595) gives both flags and resizes from the corner.
Qt::Edges AppWidget::edgesAt(const QPoint &pos) const
{
    const QWidget *top = window();
    const int edge = _frame ? _frame->resizeEdge() : 12;
    Qt::Edges edges;
    if (pos.x() < edge)
        edges |= Qt::LeftEdge;
    if (pos.x() >= top->width() - edge)
        edges |= Qt::RightEdge;
    if (pos.y() < edge)
        edges |= Qt::TopEdge;
    if (pos.y() >= top->height() - edge)
        edges |= Qt::BottomEdge;
    return edges;
}

bool AppWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The root view may sit inside the ticker provider, so it follows the
    // window it belongs to rather than only itself.
    QWidget *top = window();
    // When this widget is itself the window, changeEvent handles the state change instead.
    if (event->type() == QEvent::WindowStateChange && watched == top && top != this)
        followWindowState();
    if (event->type() == QEvent::MouseButtonPress && !top->isMaximized() && !_framed) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The filter sees events for the whole application: the cast drops objects that are not
        // widgets, and the window test drops presses in dialogs and other windows.
        if (widget && widget->window() == top && mouse->button() == Qt::LeftButton) {
            // The event's local position is relative to the pressed child, so the global one is
            // mapped to the window.
            const Qt::Edges edges = edgesAt(top->mapFromGlobal(mouse->globalPosition().toPoint()));
            // The press is swallowed only if the system accepts the resize; otherwise the child
            // receives it as usual.
            if (edges && top->windowHandle() && top->windowHandle()->startSystemResize(edges))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppWidget::followWindowState()
{
    // Asks the window, since a nested widget does not carry the maximised state itself.
    _maximised = window()->isMaximized();
    if (_frame)
        _frame->setMaximised(_maximised);
}

void AppWidget::paintEvent(QPaintEvent *)
{
    // A window the system does not compose must never show undefined pixels.
    if (!_composited)
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
}

void AppWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        followWindowState();
    QWidget::changeEvent(event);
}

} // namespace tavrio
