/*
 * Keeps the account, the profile and three figures, and asks the view to redraw when they change.
 * refresh() loads the account, redraws, then runs fetchStats() for the figures; the listeners set
 * up in followChanges() start one or the other again. Runs of fetchStats() may overlap, so each
 * takes a number from _statsRun and gives up once a newer one has started. The controller can be
 * destroyed at any co_await, so the coroutines hold a QPointer to it and test that before they
 * touch members again.
 */
#include "app/view/mobile/user/mobile_user_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/chat_service.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/service/user/account_flows.h"
#include "app/service/user/avatar_address.h"
#include "app/utils/space_util.h"
#include "app/view/mobile/user/kit/mobile_account_routes.h"
#include "base/console.h"
#include "base/error.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QDateTime>
#include <QPointer>

namespace tavrio {

namespace {

cloud_client::UserServiceImpl &users()
{
    return cloud_client::UserServiceImpl::instance();
}

// The text of a count answer's "allTotal", "0" when it has none.
QString allTotal(const cloud_client::ZoltResponse &response)
{
    // The order matters: the pointer is tested before it is read, the type before contains(), and
    // the key before the const [] below, which must not be used for a missing key.
    if (!response.data || !response.data->is_object() || !response.data->contains("allTotal"))
        return QStringLiteral("0");
    const auto &value = (*response.data)["allTotal"];
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    // A count sent as text is passed on unchanged, so both 12 and "12" show as 12.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QStringLiteral("0");
}

// The repositories of a list answer: its data's "data" array.
QString listSize(const cloud_client::ZoltResponse &response)
{
    if (!response.data || !response.data->is_object() || !response.data->contains("data"))
        return QStringLiteral("0");
    const auto &list = (*response.data)["data"];
    // {"data": [a, b, c]} gives "3"; a "data" that is no array gives "0".
    return QString::number(list.is_array() ? qint64(list.size()) : 0);
}

// Decides which writes reload the figures; a change of another kind costs no query.
bool countsKind(ZoltbakDataType kind)
{
    return kind == ZoltbakDataType::note || kind == ZoltbakDataType::docRepository
           || kind == ZoltbakDataType::chatSession;
}

} // namespace

bool MobileUserController::isLoggedIn() const
{
    const auto session = users().getCurrentSessionManager();
    return session && session->signedInUser().has_value();
}

bool MobileUserController::isLocalModeNotLoggedIn() const
{
    return users().currentIsLocal() && !isLoggedIn();
}

std::optional<QString> MobileUserController::userIcon() const
{
    if (!account)
        return std::nullopt;
    // An empty address becomes nullopt, so callers have a single form of "no picture" to handle.
    const QString icon = AvatarAddress::userIcon(account, profile, AvatarAddress::host());
    if (icon.isEmpty())
        return std::nullopt;
    return icon;
}

std::optional<QString> MobileUserController::displayName() const
{
    // Presence decides, not text: a nickname that is set but empty is still returned.
    if (profile && profile->nickname)
        return *profile->nickname;
    if (account && account->userName)
        return *account->userName;
    return std::nullopt;
}

QString MobileUserController::email() const
{
    return account && account->email ? *account->email : QString();
}

QString MobileUserController::signature() const
{
    return profile && profile->signature ? *profile->signature : QString();
}

std::optional<QString> MobileUserController::createTime() const
{
    if (!account || !account->created)
        return std::nullopt;
    // The day is that of the device's time zone: 0 ms reads 1970-01-01 in UTC+8 but 1969-12-31 in
    // UTC-5.
    return QDateTime::fromMSecsSinceEpoch(account->created->ms()).toString(QStringLiteral("yyyy-MM-dd"));
}

QCoro::Task<void> MobileUserController::refresh()
{
    QPointer<MobileUserController> self(this);
    const AccountSnapshot snapshot = co_await AccountFlows::instance().loadAccount(true);
    if (!self)
        co_return;
    // Without an account both records go, so no nickname or signature of the former user stays on
    // the page.
    if (!snapshot.account) {
        account.reset();
        profile.reset();
    } else {
        account = snapshot.account;
        // When the profile was not read, the one already held stays instead of being blanked.
        if (snapshot.profileRead)
            profile = snapshot.profile;
    }
    // Shows the account now; the figures take several queries and bring their own redraw.
    updateView();
    co_await fetchStats();
}

QCoro::Task<void> MobileUserController::fetchStats()
{
    QPointer<MobileUserController> self(this);
    // If run 4 is still waiting when run 5 starts, _statsRun is 5 at its next check and run 4
    // leaves without writing.
    const quint64 run = ++_statsRun;
    // self is tested first, as _statsRun may only be read while the controller lives. The captured
    // references point at locals of this coroutine, which outlive each suspension.
    const auto current = [&] { return self && self->_statsRun == run; };
    // Must come before the copy below, so that a client that has just appeared is counted in this
    // same run.
    followDeviceClient();
    QPointer<AIDeviceClient> client = _followedClient;
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    try {
        const auto notes = co_await NoteServiceImpl::getInstance(spaceId).queryCount();
        if (!current())
            co_return;
        noteCount = allTotal(notes);
        // "仓库" counts repositories; the documents inside them have a figure of their own in the drawer.
        const auto repos = co_await DocServiceImpl::getInstance(spaceId).queryDocRepositoryList(std::nullopt,
                                                                                                kRepositoryLimit);
        if (!current())
            co_return;
        docCount = listSize(repos);
        // The chats of this device: the direct chats and the employee sessions the message tab lists.
        const auto direct = co_await ChatService::instance().getSessions();
        if (!current())
            co_return;
        qsizetype sessions = direct.size();
        // The QPointer is tested after the waits above, since the client may have been destroyed
        // meanwhile. Without a ready client only the direct chats count.
        if (client && client->isInitialized()) {
            const auto employees = co_await client->getAllSessions();
            if (!current())
                co_return;
            sessions += employees.size();
        }
        // 3 direct chats and 2 employee sessions give "5".
        sessionCount = QString::number(sessions);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("[MobileUserController] figures: ") + base::errorMessage(e));
        // An outdated run that fails must not fill in figures while the newer one is loading.
        if (!current())
            co_return;
    }
    // Also reached after a failure: figures set before the exception keep their new values, the
    // others keep their old ones or become "0".
    fillMissingFigures();
    updateView();
}

void MobileUserController::startFetchStats()
{
    content::startDetached(fetchStats(), QStringLiteral("[MobileUserController] figures: "));
}

// Meant to run once per controller, since a second call would add the listeners again and double
// every reload. A user change goes through refresh(), which includes the figures; a data change
// reloads the figures alone.
void MobileUserController::followChanges()
{
    listen(&users(), &cloud_client::UserServiceImpl::changed,
           [this] { content::startDetached(refresh(), QStringLiteral("[MobileUserController] refresh: ")); });
    listen(&DataChangeHub::instance(), &DataChangeHub::dataChanged, [this](const DataKindChange &change) {
        if (countsKind(change.kind))
            startFetchStats();
    });
    // The theme entry's subtitle names the preset and the mode.
    listen(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, [this] { updateView(); });
    followDeviceClient();
}

void MobileUserController::followDeviceClient()
{
    AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    // fetchStats() comes here on every run, so a client already followed must return early or its
    // signals would be connected again.
    if (!client || client == _followedClient)
        return;
    _followedClient = client;
    // The device layer may come up after the page; its client is followed from the first load that sees it.
    listen(client, &AIDeviceClient::sessionChanged, [this] { startFetchStats(); });
    listen(client, &AIDeviceClient::dataSynced, [this] { startFetchStats(); });
}

void MobileUserController::fillMissingFigures()
{
    // The loop goes over pointers so that the members themselves are filled; a figure that has a
    // value is left alone.
    for (std::optional<QString> *figure : {&noteCount, &docCount, &sessionCount}) {
        if (!*figure)
            *figure = QStringLiteral("0");
    }
}

QCoro::Task<void> MobileUserController::handleLogout()
{
    QPointer<MobileUserController> self(this);
    QPointer<QWidget> page(context());
    // The lambda captures nothing, so its coroutine does not depend on the closure object staying
    // alive.
    co_await loadingVoid([]() -> QCoro::Task<void> { co_await AccountFlows::instance().logout(); });
    // If the page is gone or no longer shown after the wait, the stack the user is now in is left
    // as it is.
    if (!self || !MobileAccountRoutes::isShown(page))
        co_return;
    MobileAccountRoutes::replaceStack(kLoginPath);
}

QCoro::Task<bool> MobileUserController::updateAvatar(QByteArray png)
{
    QPointer<MobileUserController> self(this);
    // Held apart from self because the toasts are shown before the controller is tested.
    QPointer<QWidget> page(context());
    setLoading(true);
    updateView();
    const AccountOutcome outcome = co_await AccountFlows::instance().uploadAvatar(std::move(png));
    MobileAccountRoutes::showToasts(page, outcome);
    if (!self)
        co_return outcome.ok;
    if (outcome.ok)
        co_await refresh();
    // refresh() was another wait, so the controller has to be tested a second time. The loading
    // state ends only after the reload.
    if (!self)
        co_return outcome.ok;
    setLoading(false);
    updateView();
    co_return outcome.ok;
}

void MobileUserController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // A login or logout on another page shows here at once.
    // Counted runs: the services they read are not reset under them.
    followChanges();
    content::startDetached(refresh(), QStringLiteral("[MobileUserController] refresh: "));
}

void MobileUserController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    // Takes over the loaded records so the page need not start blank. The figures are not copied;
    // they come with the refresh below.
    if (auto *previous = qobject_cast<MobileUserController *>(old)) {
        account = previous->account;
        profile = previous->profile;
    }
    // The old controller's listeners went with it.
    if (listenCount() == 0)
        followChanges();
    content::startDetached(refresh(), QStringLiteral("[MobileUserController] refresh: "));
}

} // namespace tavrio
