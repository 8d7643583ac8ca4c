#include "app/view/desktop/import_export/desktop_import_controller.h"

#include "app/service/import/data_import_coordinator.h"
#include "app/service/import/import_account_service.h"
#include "app/service/import/local_data_service.h"
#include "app/service/import/server_import_source.h"
#include "app/service/import/space_data_source_service.h"
#include "app/view/desktop/import_export/desktop_import_account_page.h"
#include "app/view/desktop/import_export/import_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "base/error.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

namespace texts = import_texts;

DesktopImportController::DesktopImportController(QWidget *context, QObject *parent)
    : QObject(parent), _context(context)
{
    _accountDialog = [](QWidget *ctx, std::optional<ImportAccount> account) {
        return DesktopImportAccountPage::show(ctx, std::move(account));
    };
    _confirm = [](QWidget *ctx) -> QCoro::Task<bool> {
        const auto answer = co_await DesktopConfirmDialog::show(ctx, texts::kConfirmDeleteTitle, texts::kConfirmDeleteText,
                                                                texts::kConfirm, texts::kCancel, true);
        co_return answer.value_or(false);
    };
}

DesktopImportController::~DesktopImportController() = default;

int DesktopImportController::totalSelectedCount() const
{
    return int(_selectedLocal.size() + _selectedSpaces.size() + _selectedAccounts.size());
}

void DesktopImportController::toast(const QString &message) const
{
    Toast::show(_context.data(), message);
}

QCoro::Task<void> DesktopImportController::onInit()
{
    co_await loadData();
}

void DesktopImportController::takeOver(const DesktopImportController &old)
{
    _step = old._step;
    _localSources = old._localSources;
    _spaceSources = old._spaceSources;
    _accounts = old._accounts;
    _selectedLocal = old._selectedLocal;
    _selectedSpaces = old._selectedSpaces;
    _selectedAccounts = old._selectedAccounts;
}

QCoro::Task<void> DesktopImportController::loadData()
{
    QPointer<DesktopImportController> self(this);
    _loading = true;
    Q_EMIT changed();
    auto local = loadLocalSources();
    auto spaces = loadSpaceSources();
    auto accounts = loadAccounts();
    co_await std::move(local);
    co_await std::move(spaces);
    co_await std::move(accounts);
    if (!self)
        co_return;
    _loading = false;
    Q_EMIT changed();
}

QCoro::Task<void> DesktopImportController::loadLocalSources()
{
    QPointer<DesktopImportController> self(this);
    try {
        auto sources = co_await LocalDataService::instance().getLocalUsers();
        if (!self)
            co_return;
        _localSources = std::move(sources);
        Q_EMIT changed();
    } catch (const std::exception &e) {
        if (self)
            toast(texts::kLoadLocalFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> DesktopImportController::loadSpaceSources()
{
    QPointer<DesktopImportController> self(this);
    try {
        auto sources = co_await SpaceDataSourceService::instance().getOtherSpaces();
        if (!self)
            co_return;
        _spaceSources = std::move(sources);
        Q_EMIT changed();
    } catch (const std::exception &e) {
        if (self)
            toast(texts::kLoadSpacesFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> DesktopImportController::loadAccounts()
{
    QPointer<DesktopImportController> self(this);
    try {
        auto accounts = co_await ImportAccountService::instance().getAllAccounts();
        if (!self)
            co_return;
        _accounts = std::move(accounts);
        // A ticked account that is gone would start a source without an account.
        _selectedAccounts.removeIf([this](const QString &uuid) { return !findAccount(uuid); });
        Q_EMIT changed();
    } catch (const std::exception &e) {
        if (self)
            toast(texts::kLoadAccountsFailed + base::errorMessage(e));
    }
}

void DesktopImportController::setStep(ImportSourceStep step)
{
    if (step == _step)
        return;
    _step = step;
    Q_EMIT changed();
}

void DesktopImportController::nextStep()
{
    switch (_step) {
    case ImportSourceStep::intro: setStep(ImportSourceStep::local); break;
    case ImportSourceStep::local: setStep(ImportSourceStep::space); break;
    case ImportSourceStep::space: setStep(ImportSourceStep::server); break;
    case ImportSourceStep::server: setStep(ImportSourceStep::confirm); break;
    case ImportSourceStep::confirm: startImport(); break;
    }
}

void DesktopImportController::previousStep()
{
    switch (_step) {
    case ImportSourceStep::intro: break;
    case ImportSourceStep::local: setStep(ImportSourceStep::intro); break;
    case ImportSourceStep::space: setStep(ImportSourceStep::local); break;
    case ImportSourceStep::server: setStep(ImportSourceStep::space); break;
    case ImportSourceStep::confirm: setStep(ImportSourceStep::server); break;
    }
}

void DesktopImportController::skipStep()
{
    switch (_step) {
    case ImportSourceStep::local: setStep(ImportSourceStep::space); break;
    case ImportSourceStep::space: setStep(ImportSourceStep::server); break;
    case ImportSourceStep::server: setStep(ImportSourceStep::confirm); break;
    default: break;
    }
}

void DesktopImportController::toggle(QStringList &set, const QString &key)
{
    if (!set.removeOne(key))
        set.append(key);
    Q_EMIT selectionChanged();
}

void DesktopImportController::toggleLocalSource(const LocalImportSource &source)
{
    toggle(_selectedLocal, source.sourceId());
}

void DesktopImportController::toggleSpaceSource(const SpaceImportSource &source)
{
    toggle(_selectedSpaces, source.sourceId());
}

void DesktopImportController::toggleAccount(const ImportAccount &account)
{
    if (account.uuid)
        toggle(_selectedAccounts, *account.uuid);
}

const ImportAccount *DesktopImportController::findAccount(const QString &uuid) const
{
    for (const auto &account : _accounts)
        if (account.uuid == uuid)
            return &account;
    return nullptr;
}

QCoro::Task<void> DesktopImportController::addAccount()
{
    QPointer<DesktopImportController> self(this);
    const auto saved = co_await _accountDialog(_context.data(), std::nullopt);
    if (self && saved.value_or(false))
        co_await loadAccounts();
}

QCoro::Task<void> DesktopImportController::editAccount(ImportAccount account)
{
    QPointer<DesktopImportController> self(this);
    co_await _accountDialog(_context.data(), std::move(account));
    if (self)
        co_await loadAccounts();
}

QCoro::Task<void> DesktopImportController::deleteAccount(ImportAccount account)
{
    QPointer<DesktopImportController> self(this);
    if (!co_await _confirm(_context.data()) || !self || !account.uuid)
        co_return;
    try {
        co_await ImportAccountService::instance().deleteAccount(*account.uuid);
    } catch (const std::exception &e) {
        if (self)
            toast(texts::kSaveFailed + base::errorMessage(e));
        co_return;
    }
    if (!self)
        co_return;
    _selectedAccounts.removeAll(*account.uuid);
    co_await loadAccounts();
}

QList<ImportSourcePtr> DesktopImportController::selectedSources() const
{
    QList<ImportSourcePtr> sources;
    for (const auto &key : _selectedLocal)
        for (const auto &source : _localSources)
            if (source.sourceId() == key)
                sources.append(std::make_shared<LocalImportSource>(source));
    for (const auto &key : _selectedSpaces)
        for (const auto &source : _spaceSources)
            if (source.sourceId() == key)
                sources.append(std::make_shared<SpaceImportSource>(source));
    for (const auto &uuid : _selectedAccounts)
        if (const ImportAccount *account = findAccount(uuid))
            sources.append(std::make_shared<ServerImportSource>(*account, DataStats::empty()));
    return sources;
}

QCoro::Task<void> DesktopImportController::startImport()
{
    if (_starting)
        co_return;
    const auto sources = selectedSources();
    if (sources.isEmpty()) {
        toast(texts::kNothingSelected);
        co_return;
    }
    QPointer<DesktopImportController> self(this);
    _starting = true;
    Q_EMIT selectionChanged();
    QString taskId;
    try {
        taskId = co_await DataImportCoordinator::instance().startBatchImport(sources);
    } catch (const std::exception &e) {
        if (self) {
            _starting = false;
            Q_EMIT selectionChanged();
            toast(texts::kStartFailed + base::errorMessage(e));
        }
        co_return;
    }
    if (!self)
        co_return;
    // The page is leaving for the progress page: a press after this is ignored.
    Q_EMIT navigateRequested(QStringLiteral("/desktop/import/progress/") + taskId);
}

} // namespace tavrio
