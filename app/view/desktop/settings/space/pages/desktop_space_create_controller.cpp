/*
 * Drives the create-space wizard: it holds the step number, while SpaceWizardCore holds what was
 * entered and judges whether a step is complete. Steps count from 0 (name and folder) over 1
 * (server kind) and 2 (server settings) to 3 (key), and a space without a server is created
 * straight from step 1. Changes of the core refresh the view through updateView(). A trip to the
 * login page parks core and step in a static slot, which the next controller empties in
 * onInitState(). The coroutines check a QPointer after a wait before they touch the controller
 * again.
 */
#include "app/view/desktop/settings/space/pages/desktop_space_create_controller.h"

#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_key_check.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "base/app_context.h"
#include "base/error.h"
#include "base/reset_registry.h"

#include <memory>

namespace tavrio {

namespace {

// The page is rebuilt when it comes back from the login page; what was
// entered waits here meanwhile.
struct Resume
{
    // A null core means that nothing is waiting.
    std::unique_ptr<SpaceWizardCore> core;
    int step = 0;
};

Resume &resume()
{
    static Resume slot;
    return slot;
}

DesktopSpaceCreateController::FolderPicker &picker()
{
    static DesktopSpaceCreateController::FolderPicker slot;
    return slot;
}

} // namespace

// The core is a child of the controller and is destroyed with it.
DesktopSpaceCreateController::DesktopSpaceCreateController(QObject *parent)
    : MvcContextController(parent), _core(new SpaceWizardCore({}, this))
{
    // The static makes the registration happen once per process, however many controllers are
    // built.
    [[maybe_unused]] static const bool registered = base::registerViewReset(
        &DesktopSpaceCreateController::resetForTesting);
    connect(_core, &SpaceWizardCore::changed, this, [this] { updateView(); });
    connect(_core, &SpaceWizardCore::toastRequested, this, [this](const QString &m) { toast(m); });
}

DesktopSpaceCreateController::~DesktopSpaceCreateController() = default;

void DesktopSpaceCreateController::resetForTesting()
{
    resume() = Resume{};
    picker() = {};
}

void DesktopSpaceCreateController::setFolderPickerForTesting(FolderPicker p)
{
    picker() = std::move(p);
}

void DesktopSpaceCreateController::toast(const QString &message) const
{
    Toast::show(context(), message);
}

void DesktopSpaceCreateController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    // Restores the parked input and empties the slot, so a later visit starts fresh. The early
    // return keeps the default name and a newly generated folder from overwriting what was
    // restored.
    if (Resume &back = resume(); back.core) {
        _core->takeOver(*back.core);
        _currentStep = back.step;
        back = Resume{};
        return;
    }
    _core->setNameText(SpaceWizardCore::kDefaultName);
    _core->offerGeneratedFolder();
}

void DesktopSpaceCreateController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcContextController::onDidUpdateWidget(context, old);
    // A new controller replacing an old one on the same page takes over its input and step, and
    // its closer unless it already has one.
    if (auto *previous = qobject_cast<DesktopSpaceCreateController *>(old)) {
        _core->takeOver(*previous->_core);
        _currentStep = previous->_currentStep;
        if (!_closer)
            _closer = previous->_closer;
    }
}

void DesktopSpaceCreateController::goToNextStep()
{
    switch (_currentStep) {
    case 0:
        if (!_core->canGoToNextStep())
            return;
        _currentStep = 1;
        break;
    case 1:
        if (!_core->selectedServerType()) {
            // Without a server there is nothing to set up in steps 2 and 3. The returned task is
            // dropped, but a QCoro task starts at once and runs on without its handle.
            createSpace();
            return;
        }
        // The official server needs a login first. The step stays 1, so the user returns to the
        // server choice.
        if (_core->selectedServerType() == SpaceServerType::official && !_core->isOfficialLoggedIn()) {
            openLogin();
            return;
        }
        _currentStep = 2;
        break;
    // What must hold before leaving step 2 is checked by the view's _getNextButtonAction(), not
    // here.
    case 2: _currentStep = 3; break;
    default: return;
    }
    updateView();
}

void DesktopSpaceCreateController::goToPreviousStep()
{
    if (_currentStep <= 0)
        return;
    --_currentStep;
    updateView();
}

void DesktopSpaceCreateController::openLogin()
{
    Resume &back = resume();
    // This core belongs to the static slot, not to the controller, so it survives the page being
    // torn down. It must be filled before the navigation starts.
    back.core = std::make_unique<SpaceWizardCore>();
    back.core->takeOver(*_core);
    back.step = _currentStep;
    NavigationHelper::navigateToLogin(context());
}

void DesktopSpaceCreateController::selectServerType(const std::optional<QString> &type)
{
    _core->selectServerType(type);
}

QCoro::Task<void> DesktopSpaceCreateController::selectFolder()
{
    // The page can close while the picker is open, so both it and the controller are held weakly.
    QPointer<DesktopSpaceCreateController> self(this);
    QPointer<QWidget> page = context();
    std::optional<QString> chosen;
    try {
        if (picker())
            chosen = co_await picker()(page);
        else
            chosen = co_await FilePickerService::pickDirectory(page, QStringLiteral("选择空间存储文件夹"));
    } catch (const std::exception &e) {
        if (self)
            toast(kPickFailedPrefix + base::errorMessage(e));
        co_return;
    }
    if (!self)
        co_return;
    // No choice or an empty path leaves the current folder as it is.
    if (chosen && !chosen->isEmpty())
        _core->setFolderPath(*chosen);
}

void DesktopSpaceCreateController::regenerateFolder()
{
    _core->offerGeneratedFolder();
}

void DesktopSpaceCreateController::generateKey()
{
    _core->generateKey();
}

void DesktopSpaceCreateController::importKeyFromInput(const QString &text)
{
    _core->importKeyFromInput(text);
}

void DesktopSpaceCreateController::saveServerConfig()
{
    _core->saveServerConfig();
}

void DesktopSpaceCreateController::saveKeyConfig()
{
    _core->saveKeyConfig();
}

QCoro::Task<void> DesktopSpaceCreateController::testConnection()
{
    QPointer<SpaceWizardCore> core(_core);
    co_await core->testConnection();
}

// Checks the input, stores the space, makes it current and closes the page. It checks the folder
// itself because it is reached from step 1 as well as from step 3.
QCoro::Task<void> DesktopSpaceCreateController::createSpace()
{
    if (!_core->canGoToNextStep()) {
        toast(kNeedFolder);
        co_return;
    }
    // From step 3 both this block and the next run, so server settings are saved before the key.
    // From step 1 without a server neither does.
    if (_core->selectedServerType() && (_currentStep == 2 || _currentStep == 3)) {
        if (_currentStep == 2 && !_core->canGoToStep3()) {
            toast(kNeedServer);
            co_return;
        }
        _core->saveServerConfig();
    }
    if (_currentStep == 3) {
        if (!_core->canGoToStep4()) {
            toast(kNeedKey);
            co_return;
        }
        _core->saveKeyConfig();
    }
    QPointer<DesktopSpaceCreateController> self(this);
    // A copy made before the first wait, so edits made meanwhile do not change what gets stored.
    const SpaceConfig space = _core->newSpaceRecord();
    std::optional<QString> failure;
    try {
        // Looked up again after each wait, never held across one.
        const auto spaces = [&]() -> auto &
        {
            return SpaceConfigService::instance();
        };
        // A key that cannot read what the storage holds is told before the space exists.
        co_await SpaceKeyCheck::requireReadable(space);
        // If the page went away during the key check, nothing is stored. Past this point only the
        // local record and the service are used, so storing and switching go on without the
        // controller.
        if (!self)
            co_return;
        co_await addSpaceInItsFolder(space);
        co_await spaces().updateCurrentSpace(space.uuid.value_or(QString()));
    } catch (const std::exception &e) {
        // Only the text leaves the handler, so the check of self below covers success and failure
        // alike.
        failure = base::errorMessage(e);
    }
    if (!self)
        co_return;
    if (failure) {
        toast(kCreateFailedPrefix + *failure);
        co_return;
    }
    if (!mounted())
        co_return;
    if (_closer)
        _closer(true);
}

} // namespace tavrio
