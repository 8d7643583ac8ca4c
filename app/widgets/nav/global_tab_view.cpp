#include "app/widgets/nav/global_tab_view.h"

#include "app/widgets/app/global_ticker_provider.h"

#include <QHash>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {
// Never emptied: the controllers live as long as the process.
QHash<QString, GlobalTabController *> &controllers()
{
    static QHash<QString, GlobalTabController *> map;
    return map;
}
} // namespace

GlobalTabController::GlobalTabController(int length, int initialIndex)
    : _length(std::max(1, length)), _index(std::clamp(initialIndex, 0, std::max(1, length) - 1)), _value(_index)
{
}

void GlobalTabController::setTicker(QVariantAnimation *ticker)
{
    _ticker = ticker;
    if (_ticker) {
        _ticker->setDuration(kAnimationMs);
        _ticker->setEasingCurve(QEasingCurve::OutCubic);
        connect(_ticker, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { _value = v.toDouble(); });
    }
}

void GlobalTabController::animateTo(int index)
{
    index = std::clamp(index, 0, _length - 1);
    if (index == _index)
        return;
    ++_animations;
    const double from = _value;
    _index = index;
    if (_ticker) {
        _ticker->stop();
        _ticker->setStartValue(from);
        _ticker->setEndValue(double(index));
        _ticker->start();
    } else {
        _value = index;
    }
    Q_EMIT indexChanged(index);
}

GlobalTabView::GlobalTabView(QString key, int length, int initialIndex, Builder builder, QWidget *parent)
    : QWidget(parent), _key(std::move(key)), _length(length), _initialIndex(initialIndex), _builder(std::move(builder))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

GlobalTabController *GlobalTabView::controllerFor(const QString &key)
{
    return controllers().value(key);
}

void GlobalTabView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_controller)
        initState();
}

void GlobalTabView::initState()
{
    GlobalTabController *stored = controllers().value(_key);
    if (!stored || stored->length() != _length) {
        // The ticker belongs to the provider above, else to the strip's
        // own controller; either way it outlives this page.
        GlobalTickerProvider *provider = GlobalTickerProvider::of(this);
        auto *controller = new GlobalTabController(_length, _initialIndex);
        controller->setTicker(provider ? provider->createTicker(controller) : new QVariantAnimation(controller));
        stored = controller;
        controllers().insert(_key, stored);
    }
    _controller = stored;
    rebuild();
    if (_controller->index() != _initialIndex) {
        QPointer<GlobalTabView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->_controller->index() != self->_initialIndex)
                self->_controller->animateTo(self->_initialIndex);
        });
    }
}

void GlobalTabView::rebuild()
{
    if (!_controller || !_builder)
        return;
    delete _content;
    _content = _builder(this, _controller);
    if (_content)
        layout()->addWidget(_content);
}

} // namespace tavrio
