/*
 * Loads the space list and carries out what its cards ask for: switching, deleting, importing and
 * opening other pages. The stored current-space setting decides which space is current, and
 * _currentUuid is a copy of it taken by refresh(), so changes are written to the service first and
 * then read back. The actions are coroutines that may outlive the page, so they hold a QPointer to
 * the controller and test it after waiting. Sync is started detached from the page, through a
 * starter that tests can replace.
 */
#include "app/view/mobile/space/list/mobile_space_list_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/space/space_engines.h"
#include "app/service/sync/lan_auto_starter.h"
#include "app/service/sync/space_sync_start.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "app/view/mobile/user/welcome/mobile_space_create_route.h"
#include "app/widgets/app/toast.h"
#include "base/app_context.h"
#include "base/error.h"
#include "base/reset_registry.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tavrio {

namespace {

MobileSpaceListController::SyncStarter &starter()
{
    static MobileSpaceListController::SyncStarter slot;
    return slot;
}

// A space without a creation time counts as 0 and so sorts behind the dated ones in the
// newest-first lists.
qint64 createdMicros(const SpaceConfig &space)
{
    return space.createTime ? space.createTime->micros() : 0;
}

// Takes the id by value, so it lives in the coroutine's own frame. _triggerSync() does not await
// the task, so errors are caught and logged here, having no caller to reach.
QCoro::Task<void> upgradeAndSync(QString spaceId)
{
    try {
        if (starter()) {
            co_await starter()(spaceId);
        } else {
            // Its tasks stored before its upgrades: a quit meanwhile leaves them for the next start.
            co_await startSpaceSync(spaceId);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << MobileSpaceListController::kSyncFailed + base::errorMessage(e);
    }
}

} // namespace

MobileSpaceListController::MobileSpaceListController(QObject *parent) : MvcContextController(parent)
{
    // A function-local static, so the reset is registered once however many controllers are made.
    [[maybe_unused]] static const bool registered = base::registerViewReset(
        &MobileSpaceListController::resetForTesting);
}

void MobileSpaceListController::setSyncStarterForTesting(SyncStarter s)
{
    starter() = std::move(s);
}

void MobileSpaceListController::resetForTesting()
{
    starter() = {};
}

void MobileSpaceListController::toast(const QString &message) const
{
    Toast::show(context(), message);
}

// True only while the page is on screen; navigation that would replace the page depends on it.
bool MobileSpaceListController::attached() const
{
    return context() && context()->isVisible();
}

void MobileSpaceListController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    refresh();
}

void MobileSpaceListController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcContextController::onDidUpdateWidget(context, old);
    // Takes over the list and the current id, so the new controller has something to show before
    // any reload.
    if (auto *previous = qobject_cast<MobileSpaceListController *>(old)) {
        _spaces = previous->_spaces;
        _currentUuid = previous->_currentUuid;
    }
}

QCoro::Task<void> MobileSpaceListController::refresh()
{
    QPointer<MobileSpaceListController> self(this);
    setLoading(true);
    updateView();
    try {
        QList<SpaceConfig> all = co_await SpaceConfigService::instance().queryAllConfigs();
        if (!self)
            co_return;
        // Newest first: creation times 100, 300 and none come out as 300, 100, none. The stable
        // sort keeps the queried order among equal times.
        std::stable_sort(all.begin(), all.end(), [](const SpaceConfig &a, const SpaceConfig &b) {
            return createdMicros(a) > createdMicros(b);
        });
        // Replaced only after a successful query, so a failed load leaves the earlier list on
        // screen.
        _spaces = all;
        _currentUuid = SpaceConfigService::instance().getCurrentSpaceId().value_or(QString());
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        toast(kLoadFailed + base::errorMessage(e));
    }
    setLoading(false);
    updateView();
}

bool MobileSpaceListController::isCurrentSpace(const SpaceConfig &space) const
{
    // Without the second test, a space that has no uuid would match when no space is current, as
    // both sides would be empty strings.
    return space.uuid.value_or(QString()) == _currentUuid && !_currentUuid.isEmpty();
}

// Takes the space by value: refresh() replaces _spaces while this is suspended, which would leave
// a reference into the list dangling.
QCoro::Task<void> MobileSpaceListController::switchSpace(SpaceConfig space)
{
    QPointer<MobileSpaceListController> self(this);
    const QString uuid = space.uuid.value_or(QString());
    try {
        co_await SpaceConfigService::instance().updateCurrentSpace(uuid);
        if (!self)
            co_return;
        // Reached only once the new setting is stored, so a failed update leaves the LAN side on
        // the previous space.
        LanAutoStarter::instance().switchSpace(uuid);
        toast(kSwitched);
        co_await refresh();
        // The page may have been closed or hidden during the refresh; the switch stands, but the
        // user is not pulled to the home screen.
        if (!self || !attached())
            co_return;
        MobileSpaceCreateRoute::goHome(context());
        _triggerSync(space);
    } catch (const std::exception &e) {
        if (self)
            toast(kSwitchFailed + base::errorMessage(e));
    }
}

void MobileSpaceListController::_triggerSync(const SpaceConfig &space) const
{
    const QString type = space.serverType.value_or(QString());
    // No server type means the space does not sync, so there is nothing to start.
    if (type.isEmpty())
        return;
    const QString uuid = space.uuid.value_or(QString());
    // Runs from the event loop after the current call has unwound. The lambda holds only the id
    // and its context is qApp, so the start does not depend on this controller still existing.
    QTimer::singleShot(0, qApp, [uuid] { upgradeAndSync(uuid); });
}

QCoro::Task<void> MobileSpaceListController::deleteSpace(SpaceConfig space)
{
    QPointer<MobileSpaceListController> self(this);
    const QString uuid = space.uuid.value_or(QString());
    try {
        // Read before the delete, while the setting can still be compared with the entry. An unset
        // current id compares unequal to any uuid.
        const bool wasCurrent = !uuid.isEmpty() && SpaceConfigService::instance().getCurrentSpaceId() == uuid;
        co_await SpaceConfigService::instance().deleteConfig(uuid);
        if (!self)
            co_return;
        toast(kDeleted);
        // The current-space setting must not keep naming a removed entry.
        if (wasCurrent) {
            co_await moveOffDeleted();
            if (!self)
                co_return;
        }
        // An unlisted space's engines would go on writing into its folder.
        co_await SpaceEngines::stop(uuid);
        if (!self)
            co_return;
        co_await refresh();
    } catch (const std::exception &e) {
        if (self)
            toast(kDeleteFailed + base::errorMessage(e));
    }
}

// Chooses the next current space after the deleted one: the newest that has a uuid, in the same
// order as the list. If there is none, the setting is emptied and the welcome page opens.
QCoro::Task<void> MobileSpaceListController::moveOffDeleted()
{
    QList<SpaceConfig> rest = co_await SpaceConfigService::instance().queryAllConfigs();
    std::stable_sort(rest.begin(), rest.end(),
                     [](const SpaceConfig &a, const SpaceConfig &b) { return createdMicros(a) > createdMicros(b); });
    for (const SpaceConfig &next : rest) {
        const QString uuid = next.uuid.value_or(QString());
        // An entry without a uuid cannot be stored as current. If the newest lacks one, the second
        // newest is taken.
        if (uuid.isEmpty())
            continue;
        co_await SpaceConfigService::instance().updateCurrentSpace(uuid);
        LanAutoStarter::instance().switchSpace(uuid);
        // Stops at the first usable space; the lines after the loop run only when none was found.
        co_return;
    }
    ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(SpaceConfigServiceImpl::kCurrentSpaceKey), QString());
    // Replaces the page stack only if this page is still showing, so a user who has moved on stays
    // there.
    if (attached())
        MobileAccountRoutes::replaceStack(kWelcomePath);
}

void MobileSpaceListController::navigateToDetail(const SpaceConfig &space) const
{
    MobileAccountRoutes::push(kDetailPath, QVariantMap{{QStringLiteral("uuid"), space.uuid.value_or(QString())}});
}

void MobileSpaceListController::navigateToCreate()
{
    QPointer<MobileSpaceListController> self(this);
    // The callback may come after this page is gone, and a cancelled creation leaves the list as
    // it was.
    MobileSpaceCreateRoute::open(context(), [self](bool created) {
        if (self && created)
            self->refresh();
    });
}

QCoro::Task<void> MobileSpaceListController::navigateToImport(SpaceConfig space)
{
    QPointer<MobileSpaceListController> self(this);
    const QString uuid = space.uuid.value_or(QString());
    // switchSpace() reports its own failures and throws none of them on, so success has to be read
    // from the current space afterwards.
    if (!isCurrentSpace(space))
        co_await switchSpace(space);
    // A successful switch replaces this page with the main screen; the wizard
    // then opens over it, and only for the space that is current by now.
    const bool current = self ? isCurrentSpace(space)
                              : !uuid.isEmpty() && SpaceConfigService::instance().getCurrentSpaceId() == uuid;
    // After a failed switch the space is not current, and the wizard stays closed.
    if (current)
        MobileAccountRoutes::push(kImportPath);
}

} // namespace tavrio
