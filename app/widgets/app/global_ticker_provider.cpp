/*
 * Hands out animations and pauses or resumes them together. A descendant finds the provider
 * through of(), which walks up the parent chain starting at the widget itself, then calls
 * createTicker with the object that will own the animation. The provider holds only weak pointers,
 * so an owner may delete its animation at any time.
 */
#include "app/widgets/app/global_ticker_provider.h"

#include <QVBoxLayout>

namespace tavrio {

GlobalTickerProvider::GlobalTickerProvider(QWidget *child, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

GlobalTickerProvider *GlobalTickerProvider::of(QWidget *context)
{
    for (QWidget *w = context; w; w = w->parentWidget())
        if (auto *provider = qobject_cast<GlobalTickerProvider *>(w))
            return provider;
    return nullptr;
}

QVariantAnimation *GlobalTickerProvider::createTicker(QObject *owner)
{
    auto *ticker = new QVariantAnimation(owner);
    // Entries turn null when their animation is deleted; clearing them here keeps the list from
    // growing.
    _tickers.removeAll(nullptr);
    _tickers << ticker;
    // A ticker started while muted waits for ticking to come back.
    connect(ticker, &QAbstractAnimation::stateChanged, this, [this, ticker](QAbstractAnimation::State state) {
        // Pausing changes the state again and re-enters this handler, which then sees Paused and
        // does nothing.
        if (!_enabled && state == QAbstractAnimation::Running)
            ticker->pause();
    });
    return ticker;
}

void GlobalTickerProvider::setTickerModeEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    _tickers.removeAll(nullptr);
    for (const auto &ticker : _tickers) {
        // Stopped animations are left alone in both directions.
        if (!enabled && ticker->state() == QAbstractAnimation::Running)
            ticker->pause();
        else if (enabled && ticker->state() == QAbstractAnimation::Paused)
            ticker->resume();
    }
}

int GlobalTickerProvider::tickerCount() const
{
    int n = 0;
    for (const auto &ticker : _tickers)
        n += ticker ? 1 : 0;
    return n;
}

} // namespace tavrio
