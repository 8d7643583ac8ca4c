#include "app/view/desktop/doc/doc_group_write_follower.h"

#include "app/service/content/content_support.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace tavrio {

namespace {

QCoro::Task<void> noWait()
{
    co_return;
}

// Suspends the coroutine into `waiters` until they are resumed.
struct Waiting
{
    QList<std::coroutine_handle<>> &waiters;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { waiters << handle; }
    void await_resume() const noexcept {}
};

bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.value_or(QString()) == b.value_or(QString());
}

} // namespace

DocGroupWriteFollower::DocGroupWriteFollower(Page page, QObject *parent) : QObject(parent), _page(std::move(page))
{
    // In the turn of the write, before the page's own reload after it can start.
    DataChangeNotifier::instance().addListener(this, [this](const DataChangeEvent &event) {
        onRowsPublished(event);
        return noWait();
    });
    // The turn's notice: its rows were all counted above.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (change.kind == ZoltbakDataType::docGroup && _read < _written)
            start();
    });
}

DocGroupWriteFollower::~DocGroupWriteFollower()
{
    // They resume on a later turn and find their own guards empty.
    for (const auto handle : std::exchange(_waiters, {}))
        QMetaObject::invokeMethod(qApp, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

bool DocGroupWriteFollower::showsAsWritten(const base::Json &row, const QList<cloud_client::DuvuZirGroup> &groups,
                                           const std::optional<QString> &repoId)
{
    cloud_client::DuvuZirGroup written;
    try {
        written = cloud_client::DuvuZirGroup::fromJson(row);
    } catch (const std::exception &) {
        return false;
    }
    if (written.uuid.isEmpty())
        return false;
    const cloud_client::DuvuZirGroup *held = nullptr;
    for (const auto &g : groups)
        if (g.uuid == written.uuid) {
            held = &g;
            break;
        }
    if (written.deleted)
        return !held;
    if (!held) {
        // A group of another repository never joins this list.
        const QString repo = written.docRepoId.value_or(QString());
        return repoId && !repoId->isEmpty() && !repo.isEmpty() && repo != *repoId;
    }
    return sameText(written.title, held->title) && sameText(written.docRepoId, held->docRepoId)
           && written.orderIndex == held->orderIndex && sameText(written.description, held->description);
}

void DocGroupWriteFollower::onRowsPublished(const DataChangeEvent &event)
{
    if (event.dataType != ZoltbakDataType::docGroup)
        return;
    const auto groups = _page.groups();
    const auto repo = _page.repoId();
    for (const auto &row : event.data)
        if (!showsAsWritten(row, groups, repo)) {
            ++_written;
            return;
        }
}

QCoro::Task<void> DocGroupWriteFollower::reloadAfterOwnWrite()
{
    if (_read < _written && !_following)
        start();
    if (_following)
        co_await Waiting{_waiters};
}

void DocGroupWriteFollower::markUnread()
{
    ++_written;
    startSoon();
}

void DocGroupWriteFollower::startSoon()
{
    if (_startQueued || _following)
        return;
    _startQueued = true;
    QTimer::singleShot(0, this, [this] {
        _startQueued = false;
        if (_read < _written)
            start();
    });
}

void DocGroupWriteFollower::start()
{
    if (_following)
        return;
    content::startDetached(follow(), QStringLiteral("加载文档分组失败"));
}

QCoro::Task<void> DocGroupWriteFollower::follow()
{
    QPointer<DocGroupWriteFollower> self(this);
    _following = true;
    while (_read < _written) {
        // The list read that follows sees every write published until now: the database
        // runs its jobs in order, and a write is published once stored.
        _read = _written;
        try {
            co_await _page.reload();
        } catch (const std::exception &e) {
            qWarning().noquote() << "[DocGroups] reading the groups again failed:" << e.what();
        }
        if (!self)
            co_return;
    }
    _following = false;
    for (const auto handle : std::exchange(_waiters, {}))
        QMetaObject::invokeMethod(qApp, [handle] { handle.resume(); }, Qt::QueuedConnection);
    emit caughtUp();
}

} // namespace tavrio
