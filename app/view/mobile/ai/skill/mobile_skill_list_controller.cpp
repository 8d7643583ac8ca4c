#include "app/view/mobile/ai/skill/mobile_skill_list_controller.h"

#include "app/service/ai/skill_folder.h"
#include "app/view/mobile/ai/skill/mobile_skill_texts.h"
#include "app/widgets/app/toast.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/global_skill_manager.h"

#include <QUuid>

namespace tavrio {

namespace text = mobile_skill_texts;

MobileSkillListController::MobileSkillListController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : MvcContextController(parent), _sync(client, timers, [this] { loadSkills(); })
{
}

MobileSkillListController::~MobileSkillListController()
{
    onDispose();
}

agent::GlobalSkillEntity MobileSkillListController::newFolderSkill(const QString &folderPath, const QString &name,
                                                                   qint64 nowMs)
{
    agent::GlobalSkillEntity skill;
    skill.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    skill.name = name;
    skill.skillType = QStringLiteral("folder");
    skill.config = skill_folder::folderConfig(folderPath);
    skill.enabled = 1;
    skill.sortOrder = 0;
    skill.deleted = 0;
    skill.createTime = skill.updateTime = nowMs;
    return skill;
}

std::optional<base::Json> MobileSkillListController::parseSkillConfig(const std::optional<QString> &config)
{
    return skill_folder::parseSkillConfig(config);
}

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
    _sync.subscribeSkillChanges();
    return std::nullopt;
}

agent::GlobalSkillManagerImpl &MobileSkillListController::_library()
{
    if (const std::optional<QString> failure = _initSkillManager())
        throw base::Error(*failure);
    return *_skillManager;
}

void MobileSkillListController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    _initSkillManager();
    _sync.subscribeDeviceEvents();
    loadSkills();
}

void MobileSkillListController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileSkillListController *>(old);
    if (!previous)
        return;
    _skills = previous->_skills;
    _shownSkills = previous->_shownSkills;
    _skillManager = previous->_skillManager;
    setLoading(previous->isLoading());
}

void MobileSkillListController::onDispose()
{
    _sync.stop();
    MvcContextController::onDispose();
}

void MobileSkillListController::_applyFilters()
{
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
    Toast::show(_toastContext ? _toastContext.data() : context(), text);
}

QCoro::Task<void> MobileSkillListController::loadSkills()
{
    QPointer<MobileSkillListController> self(this);
    setLoading(true);
    ++_loadCount;
    updateView();
    if (!_skillManager)
        _initSkillManager();
    QList<agent::GlobalSkillEntity> list;
    if (QPointer<agent::GlobalSkillManagerImpl> manager = _skillManager) {
        try {
            list = co_await manager->getAllSkills();
        } catch (const std::exception &e) {
            base::printLine(text::kLoadFailed + base::errorMessage(e));
            list.clear();
        }
        if (!self)
            co_return;
    }
    _skills = std::move(list);
    setLoading(false);
    _applyFilters();
    updateView();
}

QCoro::Task<void> MobileSkillListController::addFolderSkill(QString folderPath, QString name)
{
    QPointer<MobileSkillListController> self(this);
    try {
        co_await _library().createSkill(newFolderSkill(folderPath, name, base::Clock::current().nowMs()));
        if (!self)
            co_return;
        co_await _sync.broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        co_await loadSkills();
        if (self)
            _toast(text::kAdded);
    } catch (const std::exception &e) {
        if (self)
            _toast(text::kAddFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> MobileSkillListController::updateFolderSkill(QString folderPath, QString name, QString uuid)
{
    QPointer<MobileSkillListController> self(this);
    const auto it = std::find_if(_skills.cbegin(), _skills.cend(),
                                 [&uuid](const agent::GlobalSkillEntity &s) { return s.uuid == uuid; });
    std::optional<agent::GlobalSkillEntity> current;
    if (it != _skills.cend())
        current = *it;
    try {
        // A controller that never loaded (an edit page opened on its own)
        // reads the record from the library.
        if (!current && _loadCount == 0) {
            current = co_await _library().getSkill(uuid);
            if (!self)
                co_return;
        }
        if (!current)
            co_return;
        agent::GlobalSkillEntity next = *current;
        next.name = name;
        next.config = skill_folder::folderConfig(folderPath);
        next.updateTime = base::Clock::current().nowMs();
        co_await _library().updateSkill(std::move(next));
        if (!self)
            co_return;
        co_await _sync.broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        co_await loadSkills();
        if (self)
            _toast(text::kUpdated);
    } catch (const std::exception &e) {
        if (self)
            _toast(text::kUpdateFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> MobileSkillListController::deleteSkill(QString uuid)
{
    QPointer<MobileSkillListController> self(this);
    try {
        co_await _library().deleteSkill(std::move(uuid));
        if (!self)
            co_return;
        co_await _sync.broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        co_await loadSkills();
        if (self)
            _toast(text::kDeleted);
    } catch (const std::exception &e) {
        if (self)
            _toast(text::kDeleteFailed + base::errorMessage(e));
    }
}

QCoro::Task<std::optional<SkillArchiveResult>> MobileSkillListController::extractSkillZip(QString archivePath)
{
    QPointer<MobileSkillListController> self(this);
    co_return co_await unpackSkillArchive(archivePath, skill_folder::skillsDirOf(_sync.device()),
                                          [self](const QString &error) {
        if (self)
            self->_toast(text::kUnzipFailed + error);
    });
}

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
