/*
 * Drives the create-space wizard: it holds the current step, decides what the primary button does
 * there, and at the end turns the collected input into a space. Folder, server, key, login and
 * test state live in the SpaceWizardCore, which this class asks before it leaves a step; each
 * change the core signals leads to updateView. nextLabel, nextEnabled and runNext read the same
 * step number, so a change to the step flow has to reach all three and goToNextStep. createSpace
 * repeats the checks, stores the server and key configuration, and only then builds the record,
 * tests its key and adds the space.
 */
#include "app/view/desktop/settings/space/dialogs/create_space_dialog_controller.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_key_check.h"
#include "app/view/desktop/settings/space/pane/space_sync_trigger.h"
#include "app/view/desktop/user/login_dialog.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "base/error.h"

namespace tavrio {

SpaceWizardCore::Options CreateSpaceDialogController::coreOptions()
{
    SpaceWizardCore::Options options;
    // No e-mail or password inputs here: the record takes the account's e-mail.
    options.records.official = ServerRecordRules::Official::accountWithEmptyPassword;
    return options;
}

CreateSpaceDialogController::CreateSpaceDialogController(QObject *parent)
    : MvcContextController(parent), _core(new SpaceWizardCore(coreOptions(), this))
{
    connect(_core, &SpaceWizardCore::changed, this, [this] { updateView(); });
    connect(_core, &SpaceWizardCore::toastRequested, this, [this](const QString &message) { toast(message); });
}

CreateSpaceDialogController::~CreateSpaceDialogController() = default;

void CreateSpaceDialogController::toast(const QString &message)
{
    Toast::show(context(), message);
}

void CreateSpaceDialogController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    _core->setNameText(SpaceWizardCore::kDefaultName);
    _core->offerGeneratedFolder();
}

void CreateSpaceDialogController::goToNextStep()
{
    switch (_currentStep) {
    case kFolderStep:
        if (!_core->canGoToNextStep())
            return;
        _currentStep = kServerStep;
        break;
    case kServerStep:
        // Without a server there is nothing to configure and no key to ask for, so the wizard
        // creates the space here and skips the last two steps.
        if (!_core->selectedServerType()) {
            createSpace();
            return;
        }
        if (_core->selectedServerType() == SpaceServerType::official && !_core->isOfficialLoggedIn()) {
            // Not awaited: after signing in, 下一步 again moves on.
            showLoginDialog(context());
            return;
        }
        _currentStep = kConfigStep;
        break;
    case kConfigStep: _currentStep = kKeyStep; break;
    default: return;
    }
    updateView();
}

void CreateSpaceDialogController::goToPreviousStep()
{
    if (_currentStep <= kFolderStep)
        return;
    --_currentStep;
    updateView();
}

QCoro::Task<void> CreateSpaceDialogController::selectFolder()
{
    // The controller can be destroyed while the picker is open. The guard turns null then, and no
    // member may be touched after the co_await until it has been checked.
    QPointer<CreateSpaceDialogController> self(this);
    try {
        const std::optional<QString> path = co_await FilePickerService::pickDirectory(context(), kPickTitle);
        if (!self)
            co_return;
        if (path && !path->isEmpty())
            _core->setFolderPath(*path);
    } catch (const std::exception &e) {
        if (self)
            toast(kPickFailed + base::errorMessage(e));
    }
}

void CreateSpaceDialogController::regenerateFolder()
{
    _core->offerGeneratedFolder();
}

void CreateSpaceDialogController::selectServerType(const std::optional<QString> &type)
{
    _core->selectServerType(type);
    updateView();
}

QCoro::Task<void> CreateSpaceDialogController::testConnection()
{
    co_await _core->testConnection();
}

QString CreateSpaceDialogController::nextLabel() const
{
    // At the server step the label follows the choice: no server type reads 创建, any type reads
    // 下一步.
    const bool creates = _currentStep == kKeyStep || (_currentStep == kServerStep && !_core->selectedServerType());
    return creates ? QStringLiteral("创建") : QStringLiteral("下一步");
}

bool CreateSpaceDialogController::nextEnabled() const
{
    switch (_currentStep) {
    case kFolderStep: return _core->canGoToNextStep();
    case kServerStep: return true;
    // Complete fields are not enough here: until a connection test has succeeded the button stays
    // disabled.
    case kConfigStep: return _core->canGoToStep3() && _core->connectionTestStatus() == ConnectionTestStatus::success;
    case kKeyStep: return _core->canGoToStep4();
    default: return false;
    }
}

void CreateSpaceDialogController::runNext()
{
    if (!nextEnabled())
        return;
    if (_currentStep == kKeyStep)
        createSpace();
    else
        goToNextStep();
}

QCoro::Task<void> CreateSpaceDialogController::createSpace()
{
    QPointer<CreateSpaceDialogController> self(this);
    // The folder is checked whatever the step, since the server step can lead straight here
    // without passing through the later ones.
    if (!_core->canGoToNextStep()) {
        toast(kNeedFolder);
        co_return;
    }
    // At the key step both the server and the key configuration are saved, and both before
    // newSpaceRecord is called.
    if (_core->selectedServerType() && (_currentStep == kConfigStep || _currentStep == kKeyStep)) {
        if (_currentStep == kConfigStep && !_core->canGoToStep3()) {
            toast(kNeedServer);
            co_return;
        }
        _core->saveServerConfig();
    }
    if (_currentStep == kKeyStep) {
        if (!_core->canGoToStep4()) {
            toast(kNeedKey);
            co_return;
        }
        _core->saveKeyConfig();
    }
    try {
        const SpaceConfig space = _core->newSpaceRecord();
        // A key that cannot read what the storage holds is told before the space exists.
        co_await SpaceKeyCheck::requireReadable(space);
        // Each await may outlive the controller, so the guard is checked anew after both of them
        // and in the handler.
        if (!self)
            co_return;
        co_await addSpaceInItsFolder(space);
        if (!self)
            co_return;
        toast(kCreated);
        // Sync starts only once the space has been added; created comes last because it closes the
        // dialog.
        triggerSpaceSync(space);
        Q_EMIT created();
    } catch (const std::exception &e) {
        if (self)
            toast(kCreateFailed + base::errorMessage(e));
    }
}

} // namespace tavrio
