/*
 * Implements the controller lifecycle that a view drives, from initialisation through replacement
 * to disposal. State changes reach the view through one signal, and a loading run brackets its
 * task with a flag and two such signals. Connections made through listen are undone when the
 * controller is replaced or disposed of.
 */
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDebug>

#include <stdexcept>

namespace ui_kit {

MvcController::MvcController(QObject *parent) : QObject(parent) {}

MvcController::~MvcController() = default;

void MvcController::updateView()
{
    try {
        Q_EMIT changed();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[MvcController] a listener failed:" << e.what();
    }
}

void MvcController::finishLoading()
{
    // The flag is cleared first, so a view rebuilding on the signal already sees loading as
    // finished.
    setLoading(false);
    updateView();
}

QCoro::Task<void> MvcController::loadingVoid(std::function<QCoro::Task<void>()> fn)
{
    // The controller may be destroyed while the task is suspended, so afterwards it is reached
    // only through this guarded pointer.
    QPointer<MvcController> self(this);
    setLoading(true);
    updateView();
    try {
        co_await fn();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[MvcController] loading failed:" << e.what();
    }
    if (self)
        self->finishLoading();
}

void MvcController::clearListen()
{
    // Catches an undo that calls back into this function; the size check below catches one that
    // registers a listener.
    if (_runningUnlisten)
        throw std::logic_error("concurrent modification of the listener list");
    _runningUnlisten = true;
    const auto count = _unlisten.size();
    for (std::size_t i = 0; i < count; ++i)
        _unlisten[i]();
    _runningUnlisten = false;
    if (_unlisten.size() != count)
        throw std::logic_error("concurrent modification of the listener list");
}

void MvcController::onInitState(QWidget *context, MvcViewBase *state)
{
    if (auto *mixin = dynamic_cast<MvcMixin *>(this))
        mixin->onInit(context, state);
}

void MvcController::didChangeDependencies()
{
    _mounted = true;
}

void MvcController::onDidUpdateWidget(QWidget *context, MvcController *old)
{
    // The old listeners go first, and the loading and mounted states are carried over before
    // onReplace, so the hook sees them in place.
    old->clearListen();
    setLoading(old->isLoading());
    _mounted = old->_mounted;
    if (auto *mixin = dynamic_cast<MvcMixin *>(this))
        mixin->onReplace(context, old);
}

void MvcController::onDispose()
{
    _mounted = false;
    clearListen();
}

void MvcContextController::onInitState(QWidget *context, MvcViewBase *state)
{
    // Set before the base call, so context() already works inside onInit.
    _context = context;
    MvcController::onInitState(context, state);
}

void MvcContextController::onDidUpdateWidget(QWidget *context, MvcController *old)
{
    // The base call runs onReplace before _context is taken over, so that hook should use its
    // `context` argument.
    MvcController::onDidUpdateWidget(context, old);
    auto *previous = qobject_cast<MvcContextController *>(old);
    // The cast gives null for a controller of another kind, and _context is null once its widget
    // is destroyed.
    if (!previous || !previous->_context)
        throw std::logic_error("the replaced controller has no context");
    _context = previous->_context;
}

} // namespace ui_kit
