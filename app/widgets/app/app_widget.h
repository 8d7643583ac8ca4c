#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QStackedLayout;

namespace tavrio {

class AppRouter;
class LoadingView;
class WindowFrame;

// The root view: the loading screen until the first-run callback completes,
// then the content area that pages are shown in.
class AppWidget final : public QWidget
{
    Q_OBJECT

public:
    using FirstRunCallback = std::function<QCoro::Task<void>(QWidget *context)>;

    explicit AppWidget(FirstRunCallback firstRun, QWidget *parent = nullptr);
    ~AppWidget() override;

    // The router shown once the first run completes, and whether the window
    // system composes translucent windows (rounded frame) or not (square, opaque).
    void setRouter(AppRouter *router, bool composited);
    // A window with the system frame: presses at its edges are the page's.
    void setFramed(bool framed) { _framed = framed; }
    WindowFrame *frame() const { return _frame; }

    bool isInitialised() const { return _initialised; }
    bool isMaximised() const { return _maximised; }
    LoadingView *loadingView() const { return _loading; }
    QWidget *contentArea() const { return _content; }

Q_SIGNALS:
    void initialised();
    void initialisationFailed(const QString &message);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> initApp();
    void showRouter();
    void installShortcuts();
    Qt::Edges edgesAt(const QPoint &windowPos) const;
    void followWindowState();

    FirstRunCallback _firstRun;
    QStackedLayout *_stack;
    LoadingView *_loading;
    QWidget *_content;
    AppRouter *_router = nullptr;
    WindowFrame *_frame = nullptr;
    bool _composited = false;
    bool _initialised = false;
    bool _maximised = false;
    // The system frame resizes a framed window; its edges belong to the page.
    bool _framed = false;
};

} // namespace tavrio
