/*
 * Starts, feeds and ends a controller together with its widget. Construction ties the two
 * together, initialize() then runs the start sequence, and a later change signal goes through
 * handleChanged() to the virtual rebuild(). Parenting the controller to the view makes Qt delete
 * it with the view.
 */
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QDebug>
#include <QVBoxLayout>

namespace ui_kit {

MvcViewBase::MvcViewBase(MvcController *controller, Builder builder, QWidget *parent)
    : QWidget(parent), _controller(controller), _builder(std::move(builder))
{
    Q_ASSERT(controller);
    _controller->setParent(this);
}

MvcViewBase::~MvcViewBase()
{
    // Disconnecting first keeps signals sent by onDispose() from reaching a view half torn down.
    if (!_disposed && _controller) {
        _disposed = true;
        disconnect(_controller, nullptr, this, nullptr);
        _controller->onDispose();
    }
}

void MvcViewBase::initialize()
{
    if (_initialized)
        return;
    _initialized = true;
    onInitState();
    _controller->onInitState(this, this);
    // Connected after both onInitState() calls, so changes made there cause no rebuild; those from
    // here on do.
    connect(_controller, &MvcController::changed, this, &MvcViewBase::handleChanged);
    _controller->didChangeDependencies();
    build();
}

void MvcViewBase::build()
{
    if (!_builder)
        return;
    _built = _builder(this);
    if (_built) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_built);
    }
}

// Schedules a repaint; the builder is not run again.
void MvcViewBase::rebuild()
{
    update();
}

void MvcViewBase::handleChanged()
{
    if (_disposed)
        return;
    try {
        ++_rebuildCount;
        rebuild();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[MvcView] rebuild failed:" << e.what();
    }
}

void MvcViewBase::replaceController(MvcController *controller)
{
    if (controller == _controller)
        return;
    MvcController *old = _controller;
    disconnect(old, nullptr, this, nullptr);
    controller->setParent(this);
    _controller = controller;
    connect(_controller, &MvcController::changed, this, &MvcViewBase::handleChanged);
    _controller->onDidUpdateWidget(this, old);
    // Deletion waits for the event loop, so a call into the old controller that led here can still
    // return.
    old->deleteLater();
}

} // namespace ui_kit
