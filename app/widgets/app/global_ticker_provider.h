#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace tavrio {

// Above the root view: hands out long-lived animations to any descendant and
// pauses them all while ticking is off for its subtree.
class GlobalTickerProvider final : public QWidget
{
    Q_OBJECT

public:
    explicit GlobalTickerProvider(QWidget *child, QWidget *parent = nullptr);

    // The nearest provider above `context`, or null.
    static GlobalTickerProvider *of(QWidget *context);

    QVariantAnimation *createTicker(QObject *owner);
    void setTickerModeEnabled(bool enabled);
    bool tickerModeEnabled() const { return _enabled; }
    int tickerCount() const;

private:
    QList<QPointer<QVariantAnimation>> _tickers;
    bool _enabled = true;
};

} // namespace tavrio
