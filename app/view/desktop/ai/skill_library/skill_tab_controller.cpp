/*
 * Keeps the skill list, keyword, selection and load state that the tab's views draw from, and
 * carries out their actions on the library. Actions are coroutines that write to the library first
 * and then call loadSkills, so the list shown is what the library returned and not a local edit.
 * Each state change ends in the changed signal, on which views read everything again. The
 * controller may be destroyed during any wait, so a coroutine holds a QPointer to it and tests
 * that before touching members.
 */
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"

#include "app/service/ai/skill_folder.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_distribution.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/global_skill_manager.h"

namespace tavrio {

namespace {

qint64 nowMs()
{
    return base::Clock::current().nowMs();
}

} // namespace

SkillTabController::SkillTabController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _sync(client, timers, [this] { loadSkills(); })
{
}

// _sync is the first member and so the last destroyed. Stopping it here keeps its callback from
// starting a load after the list and the other members are gone. An earlier onDispose means stop
// runs twice.
SkillTabController::~SkillTabController()
{
    onDispose();
}

agent::GlobalSkillEntity SkillTabController::newFolderSkill(const QString &name, const QString &description,
                                                            const QString &folderPath, qint64 now)
{
    return skill_folder::newGlobalFolderSkill(name, description, folderPath, now);
}

std::optional<base::Json> SkillTabController::parseSkillConfig(const std::optional<QString> &config)
{
    return skill_folder::parseSkillConfig(config);
}

// Gives an empty string both when the config cannot be read and when it has no folder_path, so
// callers cannot tell the two apart.
QString SkillTabController::folderPathOf(const agent::GlobalSkillEntity &skill)
{
    const std::optional<base::Json> config = parseSkillConfig(skill.config);
    return config ? base::stringMember(*config, "folder_path").value_or(QString()) : QString();
}

void SkillTabController::onInit()
{
    // A view started again reuses the subscriptions of the first start.
    if (!isSubscribed()) {
        _sync.subscribeSkillChanges();
        _sync.subscribeDeviceEvents();
    }
    loadSkills();
}

void SkillTabController::onDispose()
{
    _sync.stop();
}

// Takes over what the views show. Subscriptions and the load counter stay this object's own, and a
// copied _loading of true ends with the next load this controller finishes.
void SkillTabController::onReplace(const SkillTabController &previous)
{
    _skills = previous._skills;
    _searchKeyword = previous._searchKeyword;
    _selectedUuid = previous._selectedUuid;
    _loading = previous._loading;
    _loadError = previous._loadError;
    Q_EMIT changed();
}

QCoro::Task<void> SkillTabController::loadSkills()
{
    QPointer<SkillTabController> self(this);
    // A page shown first after a start: the sync reads again once the database is open.
    if (_sync.deviceStarting()) {
        // Returns with _loading still on, so the spinner stays up until a later load completes.
        // Nothing is read and _loadCount does not move.
        _loading = true;
        Q_EMIT changed();
        co_return;
    }
    if (_sync.connected()) {
        try {
            // A failed pull is swallowed: the local library is still read and shown below.
            co_await _sync.agentClient()->syncSkillsFromDevices();
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
    }
    // Set only after the pull, so views keep the current list while other devices are asked and
    // show the spinner just for the local read.
    _loading = true;
    ++_loadCount;
    Q_EMIT changed();
    try {
        // The result waits in a local until self is checked; assigning it straight to _skills
        // could write into a destroyed object.
        QList<agent::GlobalSkillEntity> list = co_await _sync.library().getAllSkills();
        if (!self)
            co_return;
        _skills = std::move(list);
        _loadError.reset();
    } catch (const std::exception &e) {
        // Printed before the check because it uses only a static text and the exception, so the
        // failure is logged even when the controller is gone.
        base::printLine(kLoadFailedPrefix + base::errorMessage(e));
        if (!self)
            co_return;
        // _skills keeps the list of the last good read; only the error is new.
        _loadError = base::errorMessage(e);
    }
    // Reached after success and failure alike, otherwise an error would leave the spinner running.
    _loading = false;
    Q_EMIT changed();
}

void SkillTabController::setSearchKeyword(const QString &keyword)
{
    _searchKeyword = keyword;
    Q_EMIT changed();
}

void SkillTabController::clearSearch()
{
    // The keyword is emptied before either signal, so a listener that reads it back sees the
    // cleared state.
    _searchKeyword.clear();
    Q_EMIT searchCleared();
    Q_EMIT changed();
}

void SkillTabController::selectSkill(const QString &uuid)
{
    // Stored without a lookup; a uuid that is not in the list makes selectedSkill return none.
    _selectedUuid = uuid;
    Q_EMIT changed();
}

void SkillTabController::_fail(const QString &prefix, const std::exception &e)
{
    const QString text = prefix + base::errorMessage(e);
    base::printLine(text);
    Q_EMIT toastRequested(text);
}

QCoro::Task<void> SkillTabController::addFolderSkill(QString name, QString description, QString folderPath)
{
    QPointer<SkillTabController> self(this);
    try {
        // The folder comes first: if this throws, no record is created that points at a missing
        // folder. The parameters are taken by value because the caller's strings may be gone once
        // the coroutine suspends.
        co_await folder_skill_distribution::bringIntoSkillsFolder(skill_folder::skillsDirOf(_sync.device()), name,
                                                                  folderPath);
        if (!self)
            co_return;
        const agent::GlobalSkillEntity skill = newFolderSkill(name, description, folderPath, nowMs());
        co_await _sync.library().createSkill(skill);
        if (!self)
            co_return;
        co_await _sync.broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        // The record has been broadcast before its files are pushed. The push is not awaited, so
        // the reload and the toast do not wait for it.
        folder_skill_distribution::pushFolderToDevices(skill.uuid, name);
        // loadSkills handles its own read failure, so the toast still confirms the addition when
        // only the reload went wrong.
        co_await loadSkills();
        if (self)
            Q_EMIT toastRequested(kAdded);
    } catch (const std::exception &e) {
        if (self)
            _fail(kAddFailedPrefix, e);
    }
}

QCoro::Task<void> SkillTabController::updateFolderSkill(QString name, QString description, QString folderPath,
                                                        QString uuid)
{
    QPointer<SkillTabController> self(this);
    const auto it = std::find_if(_skills.cbegin(), _skills.cend(),
                                 [&uuid](const agent::GlobalSkillEntity &s) { return s.uuid == uuid; });
    // Looks in the list last read, not in the library; an unknown uuid ends the update without a
    // toast.
    if (it == _skills.cend())
        co_return;
    // A full copy, since a reload during the waits below can replace _skills and leave the
    // iterator dangling. Fields not set here, such as the uuid and the type, keep their values.
    agent::GlobalSkillEntity next = *it;
    next.name = name;
    next.description = description;
    next.config = skill_folder::folderConfig(folderPath);
    next.updateTime = nowMs();
    try {
        co_await folder_skill_distribution::bringIntoSkillsFolder(skill_folder::skillsDirOf(_sync.device()), name,
                                                                  folderPath);
        if (!self)
            co_return;
        co_await _sync.library().updateSkill(next);
        if (!self)
            co_return;
        co_await _sync.broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        if (next.skillType == u"folder")
            folder_skill_distribution::pushFolderToDevices(next.uuid, name);
        co_await loadSkills();
        if (self)
            Q_EMIT toastRequested(kUpdated);
    } catch (const std::exception &e) {
        if (self)
            _fail(kUpdateFailedPrefix, e);
    }
}

// Success shows no toast, as the reloaded switch is the answer; only a failure is reported.
QCoro::Task<void> SkillTabController::toggleSkill(QString uuid, bool enabled)
{
    QPointer<SkillTabController> self(this);
    try {
        co_await _sync.library().setSkillEnabled(std::move(uuid), enabled);
        if (self)
            co_await loadSkills();
    } catch (const std::exception &e) {
        if (self)
            _fail(kToggleFailedPrefix, e);
    }
}

QCoro::Task<void> SkillTabController::deleteSkill(QString uuid)
{
    QPointer<SkillTabController> self(this);
    try {
        // The selection is not cleared here. After the reload selectedSkill no longer finds the
        // uuid and returns none, so the detail side falls back to its hint.
        co_await _sync.library().deleteSkill(std::move(uuid));
        if (!self)
            co_return;
        co_await _sync.broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        co_await loadSkills();
        if (self)
            Q_EMIT toastRequested(kDeleted);
    } catch (const std::exception &e) {
        if (self)
            _fail(kDeleteFailedPrefix, e);
    }
}

QCoro::Task<std::optional<SkillArchiveResult>> SkillTabController::extractSkillZip(QString archivePath)
{
    QPointer<SkillTabController> self(this);
    // A failure arrives as text through the callback, which wraps it in base::Error because _fail
    // takes an exception. The callback holds the QPointer, as it may run after the controller is
    // gone.
    co_return co_await unpackSkillArchive(archivePath, skill_folder::skillsDirOf(_sync.device()),
                                          [self](const QString &error) {
        if (self)
            self->_fail(kUnzipFailedPrefix, base::Error(error));
    });
}

// Both sides are lowered, so "PDF" finds a skill named "pdf-tools". The keyword is not trimmed,
// and an absent description counts as empty and matches nothing.
QList<agent::GlobalSkillEntity> SkillTabController::filteredSkills() const
{
    if (_searchKeyword.isEmpty())
        return _skills;
    const QString keyword = _searchKeyword.toLower();
    QList<agent::GlobalSkillEntity> out;
    for (const agent::GlobalSkillEntity &s : _skills)
        if (s.name.toLower().contains(keyword) || s.description.value_or(QString()).toLower().contains(keyword))
            out.append(s);
    return out;
}

// Searches the full list, not the filtered one, so the details stay open while a search hides the
// selected card. Returns a copy that a later reload cannot invalidate.
std::optional<agent::GlobalSkillEntity> SkillTabController::selectedSkill() const
{
    if (!_selectedUuid)
        return std::nullopt;
    for (const agent::GlobalSkillEntity &s : _skills)
        if (s.uuid == *_selectedUuid)
            return s;
    return std::nullopt;
}

} // namespace tavrio
