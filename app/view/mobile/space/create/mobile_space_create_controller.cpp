/*
 * Drives the creation of a space through steps 0 to 3, keeping the step number itself and leaving
 * the entered data to a SpaceWizardCore, whose changed signal refreshes the view. Three
 * process-wide slots outlive a controller: the input parked for a trip to the login page, the
 * replaceable sync starter and the flag of a running creation. createSpace checks the input for
 * the current step, stores the new record and then leaves the sync to the event loop. The
 * controller can be destroyed while that coroutine waits, so it holds itself by a QPointer.
 */
#include "app/view/mobile/space/create/mobile_space_create_controller.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_key_check.h"
#include "app/service/sync/space_sync_start.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/view/mobile/user/welcome/mobile_space_create_route.h"
#include "app/widgets/app/toast.h"
#include "base/app_context.h"
#include "base/error.h"
#include "base/reset_registry.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace tavrio {

namespace {

SpaceWizardOptions mobileOptions()
{
    SpaceWizardOptions options;
    options.records.official = ServerRecordRules::Official::accountWithEmptyPassword;
    options.records.officialNeedsAccount = true;
    // The private address is filled as its form is drawn, not on the choice.
    options.prefillOnTypeChange = false;
    options.resetTestOnTypeChange = false;
    return options;
}

// The router builds a new wizard when the login page closes; what was entered
// waits here for it.
struct Resume
{
    // Created without a parent, so this pointer is its only owner, and emptying the slot destroys
    // the parked input.
    std::unique_ptr<SpaceWizardCore> core;
    int step = 0;
};

Resume &resume()
{
    static Resume slot;
    return slot;
}

MobileSpaceCreateController::SyncStarter &starter()
{
    static MobileSpaceCreateController::SyncStarter slot;
    return slot;
}

// One flag for the process, not for a controller: a wizard built anew while an earlier one is
// still storing is held back as well.
bool &creating()
{
    static bool running = false;
    return running;
}

// Back from the login page, not a new visit: the login entry lies ahead in the history.
bool backFromLogin()
{
    for (const PageItem &item : GlobalRouteHistoryService::instance().forwardList()) {
        if (RouteState::fromLocation(item.key).path == MobileSpaceCreateController::kLoginPath)
            return true;
    }
    return false;
}

QCoro::Task<void> upgradeAndSync(QString spaceId)
{
    // Its tasks stored before its upgrades: a quit meanwhile leaves them for the next start.
    co_await startSpaceSync(spaceId);
}

// The task is started from a timer and nobody awaits it, so failures have to end here, in the log.
// The id is taken by value because the coroutine goes on after its caller has returned.
QCoro::Task<void> startInBackground(QString spaceId)
{
    try {
        if (starter())
            co_await starter()(spaceId);
        else
            co_await upgradeAndSync(spaceId);
    } catch (const std::exception &e) {
        qWarning().noquote() << MobileSpaceCreateController::kSyncFailedPrefix + base::errorMessage(e);
    }
}

} // namespace

MobileSpaceCreateController::MobileSpaceCreateController(QObject *parent)
    : MvcContextController(parent), _core(new SpaceWizardCore(mobileOptions(), this))
{
    [[maybe_unused]] static const bool registered = base::registerViewReset(
        &MobileSpaceCreateController::resetForTesting);
    connect(_core, &SpaceWizardCore::changed, this, [this] { updateView(); });
    connect(_core, &SpaceWizardCore::toastRequested, this, [this](const QString &m) { toast(m); });
}

MobileSpaceCreateController::~MobileSpaceCreateController() = default;

void MobileSpaceCreateController::resetForTesting()
{
    resume() = Resume{};
    starter() = {};
    creating() = false;
}

void MobileSpaceCreateController::setSyncStarterForTesting(SyncStarter s)
{
    starter() = std::move(s);
}

void MobileSpaceCreateController::toast(const QString &message) const
{
    Toast::show(context(), message);
}

void MobileSpaceCreateController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    // The slot is emptied before the history is looked at. Parked input is thus used at most once,
    // and a new visit discards it instead of leaving it for a later one.
    Resume back = std::exchange(resume(), Resume{});
    if (back.core && backFromLogin()) {
        _core->takeOver(*back.core);
        _currentStep = back.step;
        return;
    }
    _core->setNameText(SpaceWizardCore::kDefaultName);
    // Only proposed: the folder is made with the space, so a wizard left makes none.
    _core->offerGeneratedFolder();
}

void MobileSpaceCreateController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcContextController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<MobileSpaceCreateController *>(old)) {
        // Both the entered data and the step move over; with only one of them the new controller
        // would show a step that does not match its input.
        _core->takeOver(*previous->_core);
        _currentStep = previous->_currentStep;
    }
}

bool MobileSpaceCreateController::canGoToNextStep() const
{
    return _core->canGoToNextStep();
}

bool MobileSpaceCreateController::canGoToStep3() const
{
    return _core->canGoToStep3();
}

bool MobileSpaceCreateController::canGoToStep4() const
{
    return _core->canGoToStep4();
}

bool MobileSpaceCreateController::isOfficialLoggedIn() const
{
    return _core->isOfficialLoggedIn();
}

std::optional<QString> MobileSpaceCreateController::officialUserEmail() const
{
    return _core->officialUserEmail();
}

std::optional<QString> MobileSpaceCreateController::officialUserName() const
{
    return _core->officialUserName();
}

bool MobileSpaceCreateController::canLeaveServerStep() const
{
    return canGoToStep3() && _core->connectionTestStatus() == ConnectionTestStatus::success;
}

void MobileSpaceCreateController::selectServerType(const std::optional<QString> &type)
{
    _core->selectServerType(type);
}

void MobileSpaceCreateController::goToNextStep()
{
    switch (_currentStep) {
    case 0:
        if (!canGoToNextStep())
            return;
        _currentStep = 1;
        break;
    case 1:
        // Without a server there is nothing to configure, so the space is created straight from
        // step 1. The coroutine runs on by itself after this call returns.
        if (!_core->selectedServerType()) {
            createSpace();
            return;
        }
        // The step is still 1 when openLogin parks it, so coming back from the login page shows
        // the server choice again.
        if (_core->selectedServerType() == SpaceServerType::official && !isOfficialLoggedIn()) {
            openLogin();
            return;
        }
        _currentStep = 2;
        break;
    case 2: _currentStep = 3; break;
    default: return;
    }
    updateView();
}

void MobileSpaceCreateController::goToPreviousStep()
{
    if (_currentStep <= 0)
        return;
    --_currentStep;
    updateView();
}

void MobileSpaceCreateController::back()
{
    if (_currentStep > 0) {
        goToPreviousStep();
        return;
    }
    MobileSpaceCreateRoute::close(false);
}

void MobileSpaceCreateController::openLogin()
{
    Resume &slot = resume();
    // The input is parked before the login page is pushed, because the change of page may take
    // this controller and its core with it.
    slot.core = std::make_unique<SpaceWizardCore>(mobileOptions());
    slot.core->takeOver(*_core);
    slot.step = _currentStep;
    // The login page closes itself back to the wizard when told so.
    GlobalRouteHistoryService::instance().push(
        context(), NavigationHelper::createPageItem(kLoginPath, QVariantMap{{QStringLiteral("createSpace"), true}}));
}

void MobileSpaceCreateController::saveServerConfig()
{
    _core->saveServerConfig();
}

void MobileSpaceCreateController::saveKeyConfig()
{
    _core->saveKeyConfig();
}

void MobileSpaceCreateController::generateKey()
{
    _core->generateKey();
}

void MobileSpaceCreateController::importKeyFromInput(const QString &text)
{
    _core->importKeyFromInput(text);
}

QCoro::Task<void> MobileSpaceCreateController::testConnection()
{
    QPointer<SpaceWizardCore> core(_core);
    co_await core->testConnection();
}

QCoro::Task<void> MobileSpaceCreateController::createSpace()
{
    // A second press while the first is stored would add the same folder twice.
    if (creating())
        co_return;
    if (!canGoToNextStep()) {
        toast(kNeedFolder);
        co_return;
    }
    // Only steps 2 and 3 come after the server form. Its completeness is asked for at step 2,
    // while step 3 just writes the settings again, so that the record carries the latest input.
    if (_core->selectedServerType() && (_currentStep == 2 || _currentStep == 3)) {
        if (_currentStep == 2 && !canGoToStep3()) {
            toast(kNeedServer);
            co_return;
        }
        saveServerConfig();
    }
    if (_currentStep == 3) {
        if (!canGoToStep4()) {
            toast(kNeedKey);
            co_return;
        }
        saveKeyConfig();
    }
    SpaceConfig space = _core->newSpaceRecord();
    // Texts built on an earlier visit of a later step belong to no other choice.
    if (!space.serverType)
        space.serverConfig.reset();
    // Only step 3 has checked a key. A creation from step 1 or 2 therefore stores none, even if
    // the user had been to the key step and gone back.
    if (_currentStep != 3)
        space.keyConfig.reset();
    QPointer<MobileSpaceCreateController> self(this);
    std::optional<QString> failure;
    // Set only after the last refusal for incomplete input, and cleared on every way out below. A
    // path that left it set would block creation until the process ends.
    creating() = true;
    try {
        // Looked up again after each wait, never held across one.
        const auto spaces = [&]() -> auto &
        {
            return SpaceConfigService::instance();
        };
        // A key that cannot read what the storage holds is told before the space exists.
        co_await SpaceKeyCheck::requireReadable(space);
        if (!self) {
            creating() = false;
            co_return;
        }
        // From here on the storing is carried through even if the wizard closes; self is tested
        // again only after both calls, before anything of the controller is used. The space has to
        // be added before it can become the current one.
        co_await addSpaceInItsFolder(space);
        co_await spaces().updateCurrentSpace(space.uuid.value_or(QString()));
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    creating() = false;
    if (!self)
        co_return;
    if (failure) {
        toast(kCreateFailedPrefix + *failure);
        co_return;
    }
    toast(kCreated);
    // Comes before the test for mounted, so the sync also starts when the view has already gone.
    _triggerSync(space);
    if (!mounted())
        co_return;
    MobileSpaceCreateRoute::close(true);
    // Whoever opened the wizard, the new space opens on the start page.
    if (Routes::webRouter().currentState().path != MobileSpaceCreateRoute::kHome)
        MobileSpaceCreateRoute::goHome(nullptr);
}

void MobileSpaceCreateController::_triggerSync(const SpaceConfig &space) const
{
    if (!space.serverType || space.serverType->isEmpty())
        return;
    const QString id = space.uuid.value_or(QString());
    // The application is the timer's context and the id is copied, so the start does not depend on
    // the wizard, which is closed right after this call.
    QTimer::singleShot(0, QCoreApplication::instance(), [id] { startInBackground(id); });
}

} // namespace tavrio
