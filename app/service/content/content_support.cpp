/*
 * Splits tag text, finds the signed-in user's id and passes changed rows on to the space's bridge
 * and to the notifier of data changes. The push functions start the send first and publish second;
 * they differ in whether the send is awaited or runs detached. Detached tasks go through one
 * wrapper that counts them, keeps the exit waiting and turns a failure into a printed line.
 */
#include "app/service/content/content_support.h"

#include "app/service/sync/zoltbak_service_impl.h"
#include "base/console.h"
#include "base/error.h"
#include "base/pending_work.h"
#include "base/reset_registry.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

namespace tavrio::content {

namespace {

int &detachedCount()
{
    static int count = 0;
    return count;
}

QCoro::Task<void> runDetached(QCoro::Task<void> task, QString failureLabel)
{
    // Nobody awaits it, so the exit does: a push to the sync bridge cut off
    // half-way would leave the space's services ending under it.
    const auto pending = base::PendingWork::begin(QStringLiteral("content task"));
    ++detachedCount();
    // The catch keeps a failed task from skipping the decrement below, which would leave
    // runningDetached above zero for good.
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        base::printLine(failureLabel + base::errorMessage(e));
    }
    --detachedCount();
}

// The arguments are taken by value because a detached send can outlive its caller; the coroutine
// then owns the rows it is sending.
QCoro::Task<void> sendToBridge(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)
{
    auto &bridge = ZoltbakServiceImpl::getInstance(spaceId);
    co_await bridge.sendData(std::move(rows), type, spaceId);
}

QCoro::Task<void> publish(ZoltbakDataType type, std::vector<base::Json> rows, DataChangeType changeType)
{
    // Collected before the rows are moved into the event, since the vector's content cannot be
    // relied on afterwards.
    const QStringList ids = DataChangeNotifier::uuidsOf(rows);
    DataChangeEvent event(changeType, std::move(rows), type, ids);
    co_await DataChangeNotifier::instance().notify(std::move(event));
}

// The outer optional says whether an override is set and the inner one holds its value, so a test
// can also pretend that nobody is signed in.
std::optional<std::optional<QString>> &signedInOverride()
{
    static std::optional<std::optional<QString>> value;
    return value;
}

} // namespace

QStringList readTagNames(const std::optional<QString> &tags)
{
    if (!tags || tags->isEmpty())
        return {};
    // The text ["a, b"] yields one name with the comma kept, while the plain text "a, ,b" yields a
    // and b. A list with an item that is not a text is split at its commas like plain text.
    if (const auto parsed = base::tryParseJson(*tags); parsed && parsed->is_array()) {
        QStringList names;
        bool allTexts = true;
        for (const auto &item : *parsed) {
            if (!item.is_string()) {
                allTexts = false;
                break;
            }
            names << base::fromStd(item.get<std::string>());
        }
        if (allTexts)
            return names;
    }
    QStringList names;
    for (const QString &piece : tags->split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

std::optional<QString> signedInUserId()
{
    if (signedInOverride())
        return *signedInOverride();
    const auto manager = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    if (!manager || !manager->signedInUser() || !manager->signedInUser()->id)
        return std::nullopt;
    return QString::number(*manager->signedInUser()->id);
}

void setSignedInUserIdForTesting(std::optional<std::optional<QString>> id)
{
    [[maybe_unused]] static const bool registered = base::registerReset([] { signedInOverride().reset(); });
    signedInOverride() = std::move(id);
}

int runningDetached()
{
    return detachedCount();
}

void startDetached(QCoro::Task<void> task, QString failureLabel)
{
    // The wrapper is eager and owns itself once its task object is dropped.
    auto running = runDetached(std::move(task), std::move(failureLabel));
    Q_UNUSED(running);
}

QCoro::Task<void> pushRows(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows,
                           std::optional<DataChangeType> changeType)
{
    if (rows.empty())
        co_return;
    std::vector<base::Json> eventRows = changeType ? rows : std::vector<base::Json>{};
    // Awaited before publishing, so when the bridge call throws, no event goes out.
    co_await sendToBridge(spaceId, type, std::move(rows));
    if (changeType)
        co_await publish(type, std::move(eventRows), *changeType);
}

QCoro::Task<void> pushRowsDetached(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows,
                                   std::optional<DataChangeType> changeType)
{
    if (rows.empty())
        co_return;
    // Resolving the bridge fails at once for an unusable space id, and then
    // no event goes out either.
    ZoltbakServiceImpl::getInstance(spaceId);
    // Copied before the move below takes the rows, and only when an event needs them. A failure
    // while the detached send runs is merely printed, so it does not hold the event back.
    std::vector<base::Json> eventRows = changeType ? rows : std::vector<base::Json>{};
    startDetached(sendToBridge(spaceId, type, std::move(rows)), QStringLiteral("发送数据到 zoltbak 失败: "));
    if (changeType)
        co_await publish(type, std::move(eventRows), *changeType);
}

void announceUpdate(ZoltbakDataType type, std::vector<base::Json> rows)
{
    if (rows.empty())
        return;
    startDetached(DataChangeNotifier::instance().notifyUpdate(type, std::move(rows)),
                  QStringLiteral("发布数据变更事件失败: "));
}

} // namespace tavrio::content
