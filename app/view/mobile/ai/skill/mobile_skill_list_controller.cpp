/*
 * Keeps the list of global skills for the mobile pages and carries out changes to it. The library
 * is fetched on first need, through _initSkillManager or its throwing partner _library. Adding,
 * updating and deleting each hand a store step to _change, which then informs the devices, reloads
 * the list and shows a toast. loadSkills is the common way back to fresh data, also called by the
 * sync object through the callback given in the constructor. Coroutines that use members after a
 * wait first test a QPointer to the controller.
 */
#include "app/view/mobile/ai/skill/mobile_skill_list_controller.h"

#include "app/service/ai/skill_folder.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_distribution.h"
#include "app/view/mobile/ai/skill/mobile_skill_texts.h"
#include "app/widgets/app/toast.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/global_skill_manager.h"

namespace tavrio {

namespace text = mobile_skill_texts;

// The callback holds a bare this, which is why onDispose stops the sync.
MobileSkillListController::MobileSkillListController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : MvcContextController(parent), _sync(client, timers, [this] { loadSkills(); })
{
}

// Cleans up even when no view has run the controller through its life cycle, as with one the edit
// page makes for itself. In a destructor this call reaches this class's own onDispose.
MobileSkillListController::~MobileSkillListController()
{
    onDispose();
}

agent::GlobalSkillEntity MobileSkillListController::newFolderSkill(const QString &folderPath, const QString &name,
                                                                   qint64 nowMs)
{
    return skill_folder::newGlobalFolderSkill(name, std::nullopt, folderPath, nowMs);
}

std::optional<base::Json> MobileSkillListController::parseSkillConfig(const std::optional<QString> &config)
{
    return skill_folder::parseSkillConfig(config);
}

// Returns the error text instead of throwing, and nullopt on success. A failed attempt leaves
// _skillManager unset, so a later call tries again.
std::optional<QString> MobileSkillListController::_initSkillManager()
{
    if (_skillManager)
        return std::nullopt;
    try {
        _skillManager = &_sync.library();
    } catch (const std::exception &e) {
        base::printLine(text::kManagerFailed + base::errorMessage(e));
        return base::errorMessage(e);
    }
    // Reached only when the library has just been obtained; the early return above keeps later
    // calls from subscribing again.
    _sync.subscribeSkillChanges();
    return std::nullopt;
}

// For the store steps, which report failure by exception: _change catches it and shows it to the
// user.
agent::GlobalSkillManagerImpl &MobileSkillListController::_library()
{
    if (const std::optional<QString> failure = _initSkillManager())
        throw base::Error(*failure);
    return *_skillManager;
}

void MobileSkillListController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // The result can be ignored here, because loadSkills finds the manager still unset, tries
    // again and records the failure.
    _initSkillManager();
    _sync.subscribeDeviceEvents();
    loadSkills();
}

// Carries the lists and the loading state over, so a replaced controller goes on showing what the
// old one did instead of starting empty. An old controller of another class, or none, changes
// nothing.
void MobileSkillListController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileSkillListController *>(old);
    if (!previous)
        return;
    _skills = previous->_skills;
    _shownSkills = previous->_shownSkills;
    _skillManager = previous->_skillManager;
    _loadError = previous->_loadError;
    setLoading(previous->isLoading());
}

void MobileSkillListController::onDispose()
{
    // Stopped before the base class is disposed, so the sync does not ask for a reload of a
    // controller that is being taken down.
    _sync.stop();
    MvcContextController::onDispose();
}

void MobileSkillListController::_applyFilters()
{
    // The one place where the shown list is derived from the full one; at present it takes every
    // skill.
    _shownSkills = _skills;
}

QList<agent::GlobalSkillEntity> MobileSkillListController::folderSkills() const
{
    QList<agent::GlobalSkillEntity> out;
    for (const agent::GlobalSkillEntity &s : _shownSkills)
        if (s.skillType == u"folder")
            out.append(s);
    return out;
}

void MobileSkillListController::_toast(const QString &text)
{
    // A context set from outside goes first, since a controller without a view has no context of
    // its own to show a toast over.
    Toast::show(_toastContext ? _toastContext.data() : context(), text);
}

// Ends in one of two states: still loading while the device starts, or finished with _loadError
// set or cleared. A failed read keeps the skills from the last good one.
QCoro::Task<void> MobileSkillListController::loadSkills()
{
    QPointer<MobileSkillListController> self(this);
    setLoading(true);
    // A page shown first after a start: the sync reads again once the database is open.
    if (_sync.deviceStarting()) {
        updateView();
        co_return;
    }
    // Counts the reads that go past the starting check. updateFolderSkill uses a count of 0 to
    // tell a list never read from one that lacks a skill.
    ++_loadCount;
    updateView();
    std::optional<QString> failure;
    if (!_skillManager)
        failure = _initSkillManager();
    if (QPointer<agent::GlobalSkillManagerImpl> manager = _skillManager) {
        try {
            // Read into a local first, because _skills may only be touched after the test that the
            // controller still exists.
            QList<agent::GlobalSkillEntity> list = co_await manager->getAllSkills();
            if (!self)
                co_return;
            _skills = std::move(list);
        } catch (const std::exception &e) {
            base::printLine(text::kLoadFailed + base::errorMessage(e));
            if (!self)
                co_return;
            failure = base::errorMessage(e);
        }
    }
    // Still nullopt after a good read, which clears an earlier error.
    _loadError = failure;
    setLoading(false);
    _applyFilters();
    updateView();
}

// The store function is a by-value parameter so that it lives in this coroutine's frame. The steps
// passed in are coroutine lambdas that reach their captures through the closure, which therefore
// has to outlast their waits.
QCoro::Task<void> MobileSkillListController::_change(std::function<QCoro::Task<bool>()> store, QString done,
                                                     QString failedPrefix)
{
    QPointer<MobileSkillListController> self(this);
    try {
        // A store with nothing to change ends quietly, without a reload.
        const bool stored = co_await store();
        if (!self || !stored)
            co_return;
        // Comes after the store has succeeded, so devices are not told of a change that was not
        // made. An exception here also leads to the failure toast.
        co_await _sync.broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        co_await loadSkills();
        if (self)
            _toast(done);
    } catch (const std::exception &e) {
        if (self)
            _toast(failedPrefix + base::errorMessage(e));
    }
}

QCoro::Task<void> MobileSkillListController::addFolderSkill(QString folderPath, QString name)
{
    return _change(
        [this, folderPath, name]() -> QCoro::Task<bool> {
            QPointer<MobileSkillListController> self(this);
            // The folder is brought in before the record is created, so if this throws no record
            // is left pointing to it.
            co_await folder_skill_distribution::bringIntoSkillsFolder(skill_folder::skillsDirOf(_sync.device()), name,
                                                                      folderPath);
            if (!self)
                co_return false;
            const agent::GlobalSkillEntity skill = newFolderSkill(folderPath, name, base::Clock::current().nowMs());
            co_await _library().createSkill(skill);
            // Needs the record's uuid and only values held in this frame, so no test of the
            // controller is needed after the wait.
            folder_skill_distribution::pushFolderToDevices(skill.uuid, name);
            co_return true;
        },
        text::kAdded, text::kAddFailed);
}

QCoro::Task<void> MobileSkillListController::updateFolderSkill(QString folderPath, QString name, QString uuid)
{
    // The record is copied out of the list here, so a reload during the waits below cannot change
    // or invalidate it.
    std::optional<agent::GlobalSkillEntity> listed;
    for (const agent::GlobalSkillEntity &s : _skills)
        if (s.uuid == uuid)
            listed = s;
    return _change(
        [this, folderPath, name, uuid, listed]() -> QCoro::Task<bool> {
            QPointer<MobileSkillListController> self(this);
            std::optional<agent::GlobalSkillEntity> current = listed;
            // A controller that never loaded (an edit page opened on its own)
            // reads the record from the library.
            if (!current && _loadCount == 0) {
                current = co_await _library().getSkill(uuid);
                if (!self)
                    co_return false;
            }
            // With a list that was read but has no such uuid, this ends as "nothing to change":
            // _change then neither reloads nor shows a toast.
            if (!current)
                co_return false;
            // Starting from a copy keeps the uuid, the type and the other fields; name, config and
            // update time are the ones replaced.
            agent::GlobalSkillEntity next = *current;
            next.name = name;
            next.config = skill_folder::folderConfig(folderPath);
            next.updateTime = base::Clock::current().nowMs();
            co_await folder_skill_distribution::bringIntoSkillsFolder(skill_folder::skillsDirOf(_sync.device()), name,
                                                                      folderPath);
            if (!self)
                co_return false;
            co_await _library().updateSkill(next);
            // Other kinds of skill have no folder to send, though their record is updated all the
            // same.
            if (next.skillType == u"folder")
                folder_skill_distribution::pushFolderToDevices(next.uuid, name);
            co_return true;
        },
        text::kUpdated, text::kUpdateFailed);
}

// The deletion goes through the same steps as the other changes, so the devices are informed and
// the list is read again.
QCoro::Task<void> MobileSkillListController::deleteSkill(QString uuid)
{
    return _change(
        [this, uuid]() -> QCoro::Task<bool> {
            co_await _library().deleteSkill(uuid);
            co_return true;
        },
        text::kDeleted, text::kDeleteFailed);
}

QCoro::Task<std::optional<SkillArchiveResult>> MobileSkillListController::extractSkillZip(QString archivePath)
{
    QPointer<MobileSkillListController> self(this);
    // Awaited here rather than returned directly, so that archivePath stays alive in this frame
    // until unpacking ends. The error callback may run late, hence its weak pointer.
    co_return co_await unpackSkillArchive(archivePath, skill_folder::skillsDirOf(_sync.device()),
                                          [self](const QString &error) {
        if (self)
            self->_toast(text::kUnzipFailed + error);
    });
}

// A failed device sync is passed over on purpose: the list is then read from the local library, as
// it is with no connection.
QCoro::Task<void> MobileSkillListController::syncAndRefresh()
{
    QPointer<MobileSkillListController> self(this);
    if (_sync.connected()) {
        try {
            co_await _sync.agentClient()->syncSkillsFromDevices();
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
    }
    co_await loadSkills();
}

} // namespace tavrio
