#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace tavrio {

class SyncStateSource;

// Lets a page controller reload itself when the sync queue reports a change:
// a burst of task events leads to one refresh 500 ms after the last of them.
class SyncRefreshMixin final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SyncRefreshMixin)

public:
    static constexpr int kRefreshDelayMs = 500;

    explicit SyncRefreshMixin(std::function<void()> refresh, QObject *parent = nullptr);
    ~SyncRefreshMixin() override;

    // One registration per host: a second call does nothing.
    void initSyncRefresh(SyncStateSource *source);
    void onDispose();
    bool isRegistered() const { return _source != nullptr; }
    bool refreshPending() const { return _timer.isActive(); }

private:
    std::function<void()> _refresh;
    SyncStateSource *_source = nullptr;
    QTimer _timer;
};

} // namespace tavrio
