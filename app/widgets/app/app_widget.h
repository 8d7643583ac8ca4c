#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QStackedLayout;

namespace tavrio {

class LoadingView;

// The root view: the loading screen until the first-run callback completes,
// then the content area that pages are shown in.
class AppWidget final : public QWidget
{
    Q_OBJECT

public:
    using FirstRunCallback = std::function<QCoro::Task<void>(QWidget *context)>;

    explicit AppWidget(FirstRunCallback firstRun, QWidget *parent = nullptr);
    ~AppWidget() override;

    bool isInitialised() const { return _initialised; }
    bool isMaximised() const { return _maximised; }
    LoadingView *loadingView() const { return _loading; }
    QWidget *contentArea() const { return _content; }

Q_SIGNALS:
    void initialised();
    void initialisationFailed(const QString &message);

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> initApp();

    FirstRunCallback _firstRun;
    QStackedLayout *_stack;
    LoadingView *_loading;
    QWidget *_content;
    bool _initialised = false;
    bool _maximised = false;
};

} // namespace tavrio
