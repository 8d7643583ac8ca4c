#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QWidget>

#include <functional>

namespace ui_kit {

// The widget half of a controller/view pair. It owns its controller, rebuilds
// when the controller notifies and forwards its lifecycle to it.
class MvcViewBase : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MvcViewBase)

public:
    using Builder = std::function<QWidget *(MvcViewBase *view)>;

    ~MvcViewBase() override;

    MvcController *controllerBase() const { return _controller; }
    // Hands over to a new controller, as a parent rebuilding the view does. The
    // old controller is not disposed: only its `listen` registrations go.
    void replaceController(MvcController *controller);
    int rebuildCount() const { return _rebuildCount; }

    // Runs the lifecycle start once. Subclasses call it at the end of their
    // constructor, so their own overrides take part.
    void initialize();

protected:
    MvcViewBase(MvcController *controller, Builder builder, QWidget *parent);

    // The view's own preparation, before the controller's onInitState.
    virtual void onInitState() {}
    // Makes the child widgets; the base uses the builder, else stays empty.
    virtual void build();
    // Brings the children up to date after the controller notified.
    virtual void rebuild();

private:
    void handleChanged();

    MvcController *_controller;
    Builder _builder;
    QWidget *_built = nullptr;
    bool _initialized = false;
    bool _disposed = false;
    int _rebuildCount = 0;
};

template<typename T>
class MvcView : public MvcViewBase
{
public:
    explicit MvcView(T *controller, Builder builder = {}, QWidget *parent = nullptr)
        : MvcViewBase(controller, std::move(builder), parent)
    {
    }
    T *controller() const { return static_cast<T *>(controllerBase()); }

    // A plain view over a controller and a builder, initialised at once.
    static MvcView *create(T *controller, Builder builder = {}, QWidget *parent = nullptr)
    {
        auto *view = new MvcView(controller, std::move(builder), parent);
        view->initialize();
        return view;
    }
};

// The controller of the nearest enclosing view whose controller is a T; the
// widget itself is not visited.
template<typename T = MvcController>
T *findController(const QWidget *context)
{
    for (QWidget *w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<MvcViewBase *>(w)) {
            if (auto *controller = qobject_cast<T *>(view->controllerBase()))
                return controller;
        }
    }
    return nullptr;
}

} // namespace ui_kit
