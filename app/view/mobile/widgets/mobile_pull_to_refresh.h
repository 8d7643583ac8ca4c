#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QAbstractScrollArea;

namespace tavrio {

// Pull-to-refresh over a scroll area: dragging the list down from its top
// past `kTrigger` and letting go runs the refresh action once, with a spinner
// at the top while it runs. `refresh` is the same action for callers.
class MobilePullToRefresh final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<void>()>;
    static constexpr int kTrigger = 72;

    MobilePullToRefresh(QAbstractScrollArea *area, Action action);

    bool isRefreshing() const { return _refreshing; }
    int pulled() const { return _pulled; }
    QCoro::Task<void> refresh();

Q_SIGNALS:
    void refreshed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setPulled(int pixels);

    QPointer<QAbstractScrollArea> _area;
    Action _action;
    bool _refreshing = false;
    bool _tracking = false;
    int _startY = 0;
    int _pulled = 0;
};

} // namespace tavrio
