#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace ui_kit {

class MvcViewBase;

// Base of every controller: owns a view's state and logic and tells the view
// to rebuild through `changed`. The view drives the lifecycle entries below.
class MvcController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MvcController)

public:
    explicit MvcController(QObject *parent = nullptr);
    ~MvcController() override;

    bool mounted() const { return _mounted; }
    virtual bool isLoading() const { return _isLoading; }
    virtual void setLoading(bool loading) { _isLoading = loading; }
    // Views whose state must survive while out of sight answer true.
    virtual bool keepAlive() const { return false; }

    // Tells the bound view to rebuild.
    void updateView();

    // Runs `fn` with isLoading set; exactly two view updates per call. A failure
    // is logged and yields nothing: callers that must tell the user do so inside fn.
    template<typename T>
    QCoro::Task<std::optional<T>> loading(std::function<QCoro::Task<T>()> fn);
    QCoro::Task<void> loadingVoid(std::function<QCoro::Task<void>()> fn);

    // Connects `callback` to a signal of another object and remembers how to
    // undo exactly that connection (run by clearListen and onDispose).
    template<typename Sender, typename Signal, typename Callback>
    void listen(Sender *notifier, Signal signal, Callback callback)
    {
        auto connection = QObject::connect(notifier, signal, this, std::move(callback));
        _unlisten.push_back([connection] { QObject::disconnect(connection); });
    }
    // Runs every undo in registration order; the list keeps its entries.
    void clearListen();
    int listenCount() const { return int(_unlisten.size()); }

    // Lifecycle entries, in the order a view calls them.
    virtual void onInitState(QWidget *context, MvcViewBase *state);
    virtual void didChangeDependencies();
    virtual void onDidUpdateWidget(QWidget *context, MvcController *old);
    virtual void onDispose();

Q_SIGNALS:
    void changed();

private:
    void finishLoading();

    bool _mounted = false;
    bool _isLoading = false;
    std::vector<std::function<void()>> _unlisten;
    bool _runningUnlisten = false;
};

// Controllers that take this get the two hooks; others get neither.
class MvcMixin
{
public:
    virtual ~MvcMixin() = default;
    virtual void onInit(QWidget *context, MvcViewBase *state) = 0;
    // `old` is the controller being replaced; check it is of the own class first.
    virtual void onReplace(QWidget *context, MvcController *old) = 0;
};

// A controller that keeps the widget it is bound to.
class MvcContextController : public MvcController
{
    Q_OBJECT

public:
    using MvcController::MvcController;
    QWidget *context() const { return _context.data(); }

    void onInitState(QWidget *context, MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, MvcController *old) override;

private:
    QPointer<QWidget> _context;
};

template<typename T>
QCoro::Task<std::optional<T>> MvcController::loading(std::function<QCoro::Task<T>()> fn)
{
    QPointer<MvcController> self(this);
    setLoading(true);
    updateView();
    std::optional<T> result;
    try {
        result = co_await fn();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[MvcController] loading failed:" << e.what();
    }
    if (self)
        self->finishLoading();
    co_return result;
}

} // namespace ui_kit
