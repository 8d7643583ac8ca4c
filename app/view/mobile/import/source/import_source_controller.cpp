/*
 * Drives a wizard that goes from an introduction through local, space and server sources to a
 * confirmation, then starts one batch import. The loaded lists and the ticked ids are kept apart
 * and matched up again when the import starts. Loading, deleting and starting are coroutines that
 * check whether the controller still exists after they resume. When the page is left for the
 * account page, its state waits in a process-wide slot, and a replacement controller can also copy
 * it straight from the old one.
 */
#include "app/view/mobile/import/source/import_source_controller.h"

#include "app/route/app_router.h"
#include "app/service/import/data_import_coordinator.h"
#include "app/service/import/import_account_service.h"
#include "app/service/import/local_data_service.h"
#include "app/service/import/server_import_source.h"
#include "app/service/import/space_data_source_service.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/view/mobile/import/source/import_confirm_dialog.h"
#include "app/widgets/app/toast.h"
#include "base/app_context.h"
#include "base/error.h"
#include "base/reset_registry.h"

#include <QPointer>
#include <QUrl>

#include <optional>

namespace tavrio {

using mobile::ImportSourceStep;

// A snapshot of the wizard and the space it belongs to. park() fills it by position, so the order
// of these fields must match the initialiser there.
struct ImportSourceController::Parked
{
    QString spaceId;
    ImportSourceStep step = ImportSourceStep::intro;
    QList<LocalImportSource> localSources;
    QList<SpaceImportSource> spaceSources;
    QList<ImportAccount> accounts;
    QStringList selectedLocal;
    QStringList selectedSpaces;
    QStringList selectedAccounts;
};

namespace {

// Holds at most one snapshot, so parking again overwrites the earlier one. It is static because it
// has to outlive the controller that parked it.
std::optional<ImportSourceController::Parked> &parkedSlot()
{
    static std::optional<ImportSourceController::Parked> slot;
    return slot;
}

// Optional replacements for the two source services; an empty function means that the real service
// is used.
struct Loaders
{
    ImportSourceController::LocalLoader local;
    ImportSourceController::SpaceLoader spaces;
};

Loaders &loaders()
{
    static Loaders slot;
    return slot;
}

QCoro::Task<QList<LocalImportSource>> loadLocalUsers()
{
    if (loaders().local)
        co_return co_await loaders().local();
    co_return co_await LocalDataService::instance().getLocalUsers();
}

QCoro::Task<QList<SpaceImportSource>> loadOtherSpaces()
{
    if (loaders().spaces)
        co_return co_await loaders().spaces();
    co_return co_await SpaceDataSourceService::instance().getOtherSpaces();
}

QString currentSpaceId()
{
    return SpaceConfigService::instance().getCurrentSpaceId().value_or(QString());
}

void pushRoute(const QString &location)
{
    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(location));
}

} // namespace

ImportSourceController::ImportSourceController(QObject *parent) : MvcContextController(parent)
{
    // The static local makes the registration happen once per process, however many controllers
    // are built.
    [[maybe_unused]] static const bool registered = base::registerViewReset(&ImportSourceController::resetForTesting);
    _confirm = [](QWidget *context) { return ImportConfirmDialog::show(context); };
}

void ImportSourceController::setSourceLoadersForTesting(LocalLoader local, SpaceLoader spaces)
{
    loaders() = {std::move(local), std::move(spaces)};
}

// Both slots outlive the controllers, so they are emptied here to keep one test's state out of the
// next.
void ImportSourceController::resetForTesting()
{
    parkedSlot().reset();
    loaders() = {};
}

// Adds up ticked ids across the three kinds: 2 local sources, no space and 1 account give 3.
int ImportSourceController::totalSelectedCount() const
{
    return int(_selectedLocal.size() + _selectedSpaces.size() + _selectedAccounts.size());
}

bool ImportSourceController::isLocalSelected(const LocalImportSource &source) const
{
    return _selectedLocal.contains(source.sourceId());
}

bool ImportSourceController::isSpaceSelected(const SpaceImportSource &source) const
{
    return _selectedSpaces.contains(source.sourceId());
}

bool ImportSourceController::isAccountSelected(const ImportAccount &account) const
{
    // An account without a uuid can never be ticked, and testing that first keeps the dereference
    // valid.
    return account.uuid && _selectedAccounts.contains(*account.uuid);
}

// The result follows the order of ticking, not the order of the loaded list: ids b, a against the
// sources a, b, c give b, a. An id that is no longer in the list is left out, and the break allows
// one source per id.
QList<LocalImportSource> ImportSourceController::selectedLocalSources() const
{
    QList<LocalImportSource> out;
    for (const QString &id : _selectedLocal)
        for (const LocalImportSource &source : _localSources)
            if (source.sourceId() == id) {
                out.append(source);
                break;
            }
    return out;
}

QList<SpaceImportSource> ImportSourceController::selectedSpaceSources() const
{
    QList<SpaceImportSource> out;
    for (const QString &id : _selectedSpaces)
        for (const SpaceImportSource &source : _spaceSources)
            if (source.sourceId() == id) {
                out.append(source);
                break;
            }
    return out;
}

QList<ImportAccount> ImportSourceController::selectedAccounts() const
{
    QList<ImportAccount> out;
    for (const QString &uuid : _selectedAccounts)
        for (const ImportAccount &account : _accounts)
            if (account.uuid == uuid) {
                out.append(account);
                break;
            }
    return out;
}

void ImportSourceController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // The exchange empties the slot before the space is compared, so a snapshot is used at most
    // once and one from another space is dropped.
    std::optional<Parked> parked = std::exchange(parkedSlot(), std::nullopt);
    if (parked && parked->spaceId == currentSpaceId()) {
        _step = parked->step;
        _localSources = parked->localSources;
        _spaceSources = parked->spaceSources;
        _accounts = parked->accounts;
        _selectedLocal = parked->selectedLocal;
        _selectedSpaces = parked->selectedSpaces;
        _selectedAccounts = parked->selectedAccounts;
        // The restored accounts may be out of date after a visit to the account page, so they
        // alone are loaded again. The task is not awaited, and the restored list stays in place
        // until the load ends.
        _loadAccounts();
        return;
    }
    _loadData();
}

void ImportSourceController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<ImportSourceController *>(old))
        takeOver(*previous);
    _loadAccounts();
}

// Copies the step, lists and ticks and leaves the old controller unchanged. A start in progress
// and the confirm function are not carried over.
void ImportSourceController::takeOver(const ImportSourceController &old)
{
    _step = old._step;
    _localSources = old._localSources;
    _spaceSources = old._spaceSources;
    _accounts = old._accounts;
    _selectedLocal = old._selectedLocal;
    _selectedSpaces = old._selectedSpaces;
    _selectedAccounts = old._selectedAccounts;
}

void ImportSourceController::park() const
{
    // Filled by position in the field order of Parked; the lists of ids share one type, so
    // swapping two of them would still compile.
    parkedSlot() = Parked{currentSpaceId(), _step,          _localSources,   _spaceSources,
                          _accounts,        _selectedLocal, _selectedSpaces, _selectedAccounts};
}

void ImportSourceController::toast(const QString &message) const
{
    // Without a context of its own, the controller shows the message on the router's current one.
    Toast::show(context() ? context() : Routes::currentContext(), message);
}

QCoro::Task<void> ImportSourceController::refresh()
{
    co_await _loadData();
}

QCoro::Task<void> ImportSourceController::_loadData()
{
    QPointer<ImportSourceController> self(this);
    setLoading(true);
    updateView();
    // A QCoro task starts running when it is called, so all three loads are under way before the
    // first await. Waiting then takes about as long as the slowest load, not the sum of them.
    auto local = _loadLocalSources();
    auto spaces = _loadSpaceSources();
    auto accounts = _loadAccounts();
    co_await std::move(local);
    co_await std::move(spaces);
    co_await std::move(accounts);
    // The controller may have been destroyed while the loads were pending, so no member may be
    // touched before this check.
    if (!self)
        co_return;
    setLoading(false);
    updateView();
}

// A failure is reported as a toast and leaves the earlier list in place. The exception stops here,
// so the other loads in _loadData() still get awaited.
QCoro::Task<void> ImportSourceController::_loadLocalSources()
{
    QPointer<ImportSourceController> self(this);
    try {
        auto sources = co_await loadLocalUsers();
        if (self)
            _localSources = std::move(sources);
    } catch (const std::exception &e) {
        if (self)
            toast(kLoadLocalFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> ImportSourceController::_loadSpaceSources()
{
    QPointer<ImportSourceController> self(this);
    try {
        auto sources = co_await loadOtherSpaces();
        if (self)
            _spaceSources = std::move(sources);
    } catch (const std::exception &e) {
        if (self)
            toast(kLoadSpacesFailed + base::errorMessage(e));
    }
}

// Updates the view itself, on success and on failure, because it also runs alone after a restore,
// a replacement or a deletion.
QCoro::Task<void> ImportSourceController::_loadAccounts()
{
    QPointer<ImportSourceController> self(this);
    try {
        auto accounts = co_await ImportAccountService::instance().getAllAccounts();
        if (!self)
            co_return;
        _accounts = std::move(accounts);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        toast(kLoadAccountsFailed + base::errorMessage(e));
    }
    updateView();
}

// removeOne() both tests for the key and takes it out, so a key is in the list at most once. The
// order matters because the selected-source getters follow it.
void ImportSourceController::toggle(QStringList &set, const QString &key)
{
    // Ticked again after an untick, a source moves to the end.
    if (!set.removeOne(key))
        set.append(key);
}

void ImportSourceController::toggleLocalSource(const LocalImportSource &source)
{
    toggle(_selectedLocal, source.sourceId());
    updateView();
}

void ImportSourceController::toggleSpaceSource(const SpaceImportSource &source)
{
    toggle(_selectedSpaces, source.sourceId());
    updateView();
}

void ImportSourceController::toggleAccount(const ImportAccount &account)
{
    if (!account.uuid)
        return;
    toggle(_selectedAccounts, *account.uuid);
    updateView();
}

void ImportSourceController::setStep(ImportSourceStep step)
{
    _step = step;
    updateView();
}

// On the confirm step the step does not change. startImport() runs until it first suspends, then
// the view is updated while the rest of the start goes on by itself.
void ImportSourceController::nextStep()
{
    switch (_step) {
    case ImportSourceStep::intro: setStep(ImportSourceStep::local); break;
    case ImportSourceStep::local: setStep(ImportSourceStep::space); break;
    case ImportSourceStep::space: setStep(ImportSourceStep::server); break;
    case ImportSourceStep::server: setStep(ImportSourceStep::confirm); break;
    case ImportSourceStep::confirm:
        startImport();
        updateView();
        break;
    }
}

// The intro has no step before it, so the call does nothing there.
void ImportSourceController::previousStep()
{
    switch (_step) {
    case ImportSourceStep::intro: break;
    case ImportSourceStep::local: setStep(ImportSourceStep::intro); break;
    case ImportSourceStep::space: setStep(ImportSourceStep::local); break;
    case ImportSourceStep::server: setStep(ImportSourceStep::space); break;
    case ImportSourceStep::confirm: setStep(ImportSourceStep::server); break;
    }
}

// Moves on from the three source steps only; intro and confirm cannot be skipped. Ticks already
// made on the skipped step are kept.
void ImportSourceController::skipStep()
{
    switch (_step) {
    case ImportSourceStep::local: setStep(ImportSourceStep::space); break;
    case ImportSourceStep::space: setStep(ImportSourceStep::server); break;
    case ImportSourceStep::server: setStep(ImportSourceStep::confirm); break;
    default: break;
    }
}

QCoro::Task<void> ImportSourceController::addAccount()
{
    // The router replaces this page with the account page; the wizard built on
    // the way back takes over this state and reloads the accounts.
    park();
    pushRoute(kAccountPath);
    co_return;
}

void ImportSourceController::editAccount(const ImportAccount &account)
{
    if (!account.uuid)
        return;
    park();
    // Encoding keeps reserved characters in the uuid from splitting the query: a&b is sent as
    // a%26b.
    pushRoute(kAccountPath + QStringLiteral("?account=") + QString::fromUtf8(QUrl::toPercentEncoding(*account.uuid)));
}

QCoro::Task<bool> ImportSourceController::_showConfirmDialog()
{
    co_return co_await _confirm(context());
}

// The account is taken by value because the coroutine suspends, and a reference to the caller's
// object might not last until it resumes.
QCoro::Task<void> ImportSourceController::deleteAccount(ImportAccount account)
{
    QPointer<ImportSourceController> self(this);
    if (!account.uuid)
        co_return;
    const bool confirmed = co_await _showConfirmDialog();
    // The dialog can outlast the controller, so self is tested before any member is used; a
    // refusal ends here with nothing changed.
    if (!self || !confirmed)
        co_return;
    try {
        co_await ImportAccountService::instance().deleteAccount(*account.uuid);
    } catch (const std::exception &) {
        // A failed deletion is not reported; the reload shows what is stored.
    }
    if (!self)
        co_return;
    // A deleted account cannot be imported: its tick goes with it.
    _selectedAccounts.removeAll(*account.uuid);
    co_await _loadAccounts();
}

void ImportSourceController::close()
{
    // Drops any parked snapshot so that the next wizard does not resume the one being closed.
    parkedSlot().reset();
    GlobalRouteHistoryService::instance().goBack(context());
}

QCoro::Task<void> ImportSourceController::startImport()
{
    // A second call while a start is still pending returns at once, so two taps do not start two
    // batches.
    if (_starting)
        co_return;
    // The batch holds local sources first, then spaces, then accounts, each group in the order of
    // ticking. The sources are copied into shared objects, so later changes to the wizard's lists
    // do not affect them.
    QList<ImportSourcePtr> sources;
    for (const LocalImportSource &source : selectedLocalSources())
        sources.append(std::make_shared<LocalImportSource>(source));
    for (const SpaceImportSource &source : selectedSpaceSources())
        sources.append(std::make_shared<SpaceImportSource>(source));
    for (const ImportAccount &account : selectedAccounts())
        sources.append(std::make_shared<ServerImportSource>(account, DataStats::empty()));
    // Checked before _starting is set, so this early return has no flag to undo.
    if (sources.isEmpty()) {
        toast(kNothingSelected);
        co_return;
    }
    QPointer<ImportSourceController> self(this);
    _starting = true;
    QString taskId;
    try {
        taskId = co_await DataImportCoordinator::instance().startBatchImport(sources);
    } catch (const std::exception &e) {
        if (self) {
            // Clearing the flag lets the user try again from the same step with the ticks still in
            // place.
            _starting = false;
            toast(kStartFailed + base::errorMessage(e));
        }
        co_return;
    }
    if (!self || !mounted())
        co_return;
    _starting = false;
    parkedSlot().reset();
    auto &history = GlobalRouteHistoryService::instance();
    // Read before the push, because afterwards the current item would no longer be the wizard's.
    const std::optional<PageItem> wizard = history.current();
    // The task id becomes part of the path, so it is encoded to keep a slash or question mark in
    // it from changing the route.
    pushRoute(kProgressPath + QString::fromUtf8(QUrl::toPercentEncoding(taskId)));
    // The wizard closes itself: back from the progress page leads below it.
    if (wizard && wizard->key.startsWith(kPath))
        history.remove(*wizard);
}

} // namespace tavrio
