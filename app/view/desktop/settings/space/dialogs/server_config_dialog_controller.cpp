/*
 * Drives the setup of a storage server for one space. onInitState starts loadSpace, which reads
 * the stored record into _space and copies its settings into a SpaceWizardCore; edits then stay in
 * the core until saveConfig writes them to _space and stores it. packAndCreateSyncTask follows a
 * successful save and starts the syncing. The coroutines that touch members after a wait hold a
 * QPointer to the controller and test it first, since the dialog can be gone by then. A server
 * type in _space turns the dialog read-only.
 */
#include "app/view/desktop/settings/space/dialogs/server_config_dialog_controller.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_cache_service_impl.h"
#include "app/service/sync/space_key_check.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/view/desktop/settings/space/dialogs/server_config_texts.h"
#include "app/widgets/app/toast.h"
#include "base/console.h"
#include "base/error.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio {

namespace serverTexts = server_config_texts;

SpaceWizardCore::Options ServerConfigDialogController::coreOptions()
{
    SpaceWizardCore::Options options;
    options.records.official = ServerRecordRules::Official::accountOnly;
    // Passwords go in as typed; only a blank one is refused.
    options.records.passwordMustNotBeBlank = true;
    options.records.officialNeedsAccount = true;
    options.prefillOnTypeChange = false;
    // canGoToNextStep and saveConfig accept a success status without asking which type it was
    // reached with, so a result must not survive a change of type.
    options.resetTestOnTypeChange = true;
    return options;
}

ServerConfigDialogController::ServerConfigDialogController(QString spaceUuid, QObject *parent)
    : MvcController(parent), _spaceUuid(std::move(spaceUuid)), _core(new SpaceWizardCore(coreOptions(), this))
{
    connect(_core, &SpaceWizardCore::changed, this, [this] { updateView(); });
    connect(_core, &SpaceWizardCore::toastRequested, this, [this](const QString &message) { toast(message); });
}

ServerConfigDialogController::~ServerConfigDialogController() = default;

void ServerConfigDialogController::toast(const QString &message)
{
    Toast::show(_toastContext, message);
}

// False until a record is loaded, and true as soon as _space gets a server type, even before that
// record is stored.
bool ServerConfigDialogController::isReadOnly() const
{
    return _space && _space->serverType.has_value();
}

void ServerConfigDialogController::toggleShowSecret()
{
    _showSecret = !_showSecret;
    updateView();
}

// Leaves the connection test out on purpose of its callers: testConnection itself requires
// canSave, so asking for a passed test here would make the first test impossible.
bool ServerConfigDialogController::canSave() const
{
    return _core->selectedServerType().has_value() && _core->canGoToStep3();
}

bool ServerConfigDialogController::canSaveKeyConfig() const
{
    return _core->canGoToStep4();
}

// The official server moves on without a test; a complete s3 form whose connection has not been
// tested yet stays on the server step.
bool ServerConfigDialogController::canGoToNextStep() const
{
    return _currentStep == kServerStep && canSave()
           && (_core->selectedServerType() == SpaceServerType::official
               || _core->connectionTestStatus() == ConnectionTestStatus::success);
}

void ServerConfigDialogController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcController::onInitState(context, state);
    // A context given earlier through setToastContext wins over the view's own widget.
    if (!_toastContext)
        _toastContext = context;
    // The task is not awaited, so loading goes on by itself after this method has returned.
    loadSpace();
}

QCoro::Task<void> ServerConfigDialogController::loadSpace()
{
    // Without a uuid _space stays empty and no message appears; a later saveConfig then stops with
    // kMissing.
    if (_spaceUuid.isEmpty())
        co_return;
    QPointer<ServerConfigDialogController> self(this);
    setLoading(true);
    updateView();
    try {
        const auto loaded = co_await SpaceConfigService::instance().queryConfig(_spaceUuid);
        if (!self)
            co_return;
        if (!loaded) {
            toast(serverTexts::kMissing);
        } else {
            // Must come before loadExistingConfig, which dereferences _space without a check.
            _space = loaded;
            const QString name = loaded->name.value_or(QString());
            _core->setNameText(name.isEmpty() ? kTestSpaceName : name);
            _core->setFolderPath(loaded->storagePath);
            // Goes straight to the core: _space is already set, so for a record with a server
            // isReadOnly is true and this class's own selectServerType would return without
            // selecting.
            _core->selectServerType(loaded->serverType);
            loadExistingConfig();
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        toast(serverTexts::kLoadFailed + base::errorMessage(e));
    }
    // Reached after success, a missing record and an exception alike, so the loading state ends in
    // all three cases.
    setLoading(false);
    updateView();
}

void ServerConfigDialogController::loadExistingConfig()
{
    const QString serverConfig = _space->serverConfig.value_or(QString());
    // Without a server record the key record is not read either, and the core keeps its current
    // key settings.
    if (serverConfig.isEmpty())
        return;
    const QString type = _space->serverType.value_or(QString());
    _core->editFields([&](SpaceServerFields &fields) {
        SpaceStorageRecords::fillFieldsFromServerConfig(type, serverConfig, fields);
    });
    const KeyConfigView key = SpaceStorageRecords::readKeyConfig(_space->keyConfig);
    _core->setPublic(key.isPublic);
    if (!key.isPublic) {
        _core->setSecretKey(key.secretKey.value_or(QString()));
        _core->setSecret(key.secret.value_or(QString()));
    }
}

void ServerConfigDialogController::selectServerType(const std::optional<QString> &type)
{
    if (isReadOnly())
        return;
    _core->selectServerType(type);
    updateView();
}

void ServerConfigDialogController::goToNextStep()
{
    if (!canGoToNextStep())
        return;
    _currentStep = kKeyStep;
    updateView();
}

void ServerConfigDialogController::goToPreviousStep()
{
    if (_currentStep != kKeyStep)
        return;
    _currentStep = kServerStep;
    updateView();
}

QCoro::Task<void> ServerConfigDialogController::testConnection()
{
    if (!canSave()) {
        toast(serverTexts::kNeedServerForm);
        co_return;
    }
    co_await _core->testConnection();
}

void ServerConfigDialogController::generateKey()
{
    _core->generateKey();
}

void ServerConfigDialogController::importKeyFromInput(const QString &text)
{
    _core->importKeyFromInput(text);
}

void ServerConfigDialogController::setPublic(bool isPublic)
{
    _core->setPublic(isPublic);
    updateView();
}

// The checks run in order and the first that fails shows its own toast and returns without
// saveFinished. Once the save is tried, saveFinished is emitted on failure as well as on success,
// provided the controller still exists.
QCoro::Task<void> ServerConfigDialogController::saveConfig()
{
    QPointer<ServerConfigDialogController> self(this);
    const std::optional<QString> type = _core->selectedServerType();
    if (!_space || !type) {
        toast(serverTexts::kMissing);
        co_return;
    }
    if (!canSave()) {
        toast(serverTexts::kIncomplete);
        co_return;
    }
    // Asked again here because this method does not look at the current step, and the test status
    // may have changed since the key step was entered.
    if (*type != SpaceServerType::official && _core->connectionTestStatus() != ConnectionTestStatus::success) {
        toast(serverTexts::kNeedTest);
        co_return;
    }
    if (!canSaveKeyConfig()) {
        toast(serverTexts::kNeedKey);
        co_return;
    }
    // Copied before the edits below, because setting serverType makes isReadOnly true at once. If
    // the key check or the update throws, this copy goes back and the form stays editable.
    const SpaceConfig before = *_space;
    _core->saveServerConfig();
    _core->saveKeyConfig();
    _space->serverType = type;
    _space->serverConfig = _core->serverConfigJson();
    // 公开 leaves a key record the space already has in place.
    if (!_core->isPublic())
        _space->keyConfig = _core->keyConfigJson();
    try {
        // A key that cannot read what other devices stored is told before the space
        // takes it, as the create wizards do: saved, it would only fail every sync.
        co_await SpaceKeyCheck::requireReadable(*_space);
        if (!self)
            co_return;
        co_await SpaceConfigService::instance().updateConfig(*_space);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Still configurable: the stored record has no server.
        _space = before;
        toast(serverTexts::kSaveFailed + base::errorMessage(e));
        updateView();
        Q_EMIT saveFinished();
        co_return;
    }
    if (!self)
        co_return;
    // Catches a std::exception itself and reports it through followUpFailed, so the stored record
    // is kept and saveFinished still follows. The dialog may close during this call, hence the
    // test of self after it.
    co_await packAndCreateSyncTask();
    if (self)
        Q_EMIT self->saveFinished();
}

QCoro::Task<void> ServerConfigDialogController::packAndCreateSyncTask()
{
    QPointer<ServerConfigDialogController> self(this);
    // A local copy lets the whole sequence below run on after the controller is gone; members are
    // touched again only at the end, behind a test of self.
    const QString uuid = _spaceUuid;
    _busy = true;
    updateView();
    try {
        const bool packed = co_await DataCacheServiceImpl(uuid).packLocalData();
        // Having nothing to pack is no error: it is only logged and the sequence continues.
        base::printLine(packed ? serverTexts::kPacked : serverTexts::kNothingPacked);
        // Looked up again after each wait, never held across one.
        const auto queue = [&]() -> auto &
        {
            return SyncServiceImpl::getInstance(uuid);
        };
        // Looked up again after each wait, never held across one.
        const auto bridge = [&]() -> auto &
        {
            return ZoltbakServiceImpl::getInstance(uuid);
        };
        const QString taskId = co_await queue().syncCachedData();
        // An empty id means no upload task came back, and the sync timer is started instead; with
        // an id the timer is not started here.
        if (!taskId.isEmpty()) {
            base::printLine(serverTexts::kUploadTask + taskId);
        } else {
            co_await queue().startSyncTimer();
            base::printLine(serverTexts::kTimerStarted);
        }
        const bool started = co_await bridge().initializeClient();
        base::printLine(started ? serverTexts::kClientStarted : serverTexts::kClientFailed);
        co_await QCoro::sleepFor(std::chrono::milliseconds(kPauseAfterStartMs));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        const QString error = base::errorMessage(e);
        // Cleared before followUpFailed is emitted, so a slot that asks isBusy already gets false.
        _busy = false;
        updateView();
        toast(serverTexts::kFollowUpFailed + error);
        Q_EMIT followUpFailed(error);
        co_return;
    }
    if (!self)
        co_return;
    _busy = false;
    updateView();
    toast(serverTexts::kSaved);
    // Stays last because a slot may delete the controller; no member may be used after it.
    Q_EMIT closeRequested();
}

} // namespace tavrio
