#include "app/widgets/app/app_widget.h"

#include "app/service/log/log_util.h"
#include "app/widgets/app/loading_view.h"
#include "base/error.h"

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
    QPointer<AppWidget> self(this);
    try {
        co_await _firstRun(this);
    } catch (const std::exception &e) {
        const QString message = base::errorMessage(e);
        LogUtil::error(QStringLiteral("start-up failed: ") + message);
        if (self) {
            self->_loading->showFailure(message);
            Q_EMIT self->initialisationFailed(message);
        }
        co_return;
    }
    if (!self)
        co_return;
    _initialised = true;
    _stack->setCurrentWidget(_content);
    Q_EMIT initialised();
}

void AppWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        _maximised = window()->isMaximized();
    QWidget::changeEvent(event);
}

} // namespace tavrio
