/*
 * Keeps the open tabs of a space in memory, as a list plus the active note's id, and mirrors both
 * to the configuration store under two keys ending in the space id. getInstance creates an empty
 * instance and does not load it; init does that and belongs before the first change, because save
 * writes the whole list over what was stored. Changes look tabs up by note id and finish in save,
 * while markDeleted only sets a flag in memory.
 */
#include "app/service/note/note_tab_service_impl.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"
#include "app/utils/space_util.h"
#include "base/reset_registry.h"

#include <QHash>

#include <memory>

namespace tavrio {

namespace {

// One instance per space id, held by pointer so that a reference handed out by getInstance stays
// good when the hash grows and moves its entries.
QHash<QString, std::shared_ptr<NoteTabServiceImpl>> &registry()
{
    static QHash<QString, std::shared_ptr<NoteTabServiceImpl>> services;
    return services;
}

QString titleOrUntitled(const QString &title)
{
    return title.isEmpty() ? QString::fromUtf8(NoteTabServiceImpl::kUntitled) : title;
}

} // namespace

NoteTabServiceImpl &NoteTabServiceImpl::getInstance(const QString &spaceId)
{
    base::AppContext::checkLookup("NoteTabServiceImpl");
    auto &services = registry();
    auto it = services.find(spaceId);
    if (it == services.end()) {
        base::AppContext::checkCreate("NoteTabServiceImpl");
        it = services.insert(spaceId, std::make_shared<NoteTabServiceImpl>(spaceId));
    }
    // A function-local static is initialized once, so the reset is registered a single time
    // however many spaces are looked up.
    [[maybe_unused]] static const bool registered = base::registerReset(&NoteTabServiceImpl::resetForTesting);
    return *it.value();
}

// Drops the registry's hold on the instances; a reference kept from an earlier getInstance must
// not be used afterwards.
void NoteTabServiceImpl::resetForTesting()
{
    registry().clear();
}

NoteTabServiceImpl &NoteTabService()
{
    return NoteTabServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
}

NoteTabServiceImpl::NoteTabServiceImpl(QString spaceId) : _spaceId(std::move(spaceId)) {}

QString NoteTabServiceImpl::tabListKey() const
{
    return QStringLiteral("tavrio.note.tabList.") + _spaceId;
}

QString NoteTabServiceImpl::activeTabKey() const
{
    return QStringLiteral("tavrio.note.activeTab.") + _spaceId;
}

// Writes the list and the active id together, so the two keys describe the same state. With no
// active tab a null QVariant is written.
void NoteTabServiceImpl::save()
{
    base::Json array = base::Json::array();
    for (const NoteTab &tab : _tabs)
        array.push_back(tab.toJson());
    auto &config = ConfigServiceImpl::instance();
    config.writeConfig(tabListKey(), base::jsonToString(array));
    config.writeConfig(activeTabKey(), _activeTab ? QVariant(*_activeTab) : QVariant());
}

void NoteTabServiceImpl::activateLastOrNone()
{
    _activeTab = _tabs.isEmpty() ? std::nullopt : std::optional<QString>(_tabs.last().noteId);
}

QCoro::Task<void> NoteTabServiceImpl::init()
{
    auto &config = ConfigServiceImpl::instance();
    std::optional<QString> text;
    try {
        text = config.readConfig<QString>(tabListKey());
    } catch (const std::exception &) {
        // Deliberately broken JSON: a failed read then takes the same path as damaged text and
        // ends in an empty list, whereas a missing or empty value leaves _tabs untouched.
        text = QStringLiteral("[unreadable");
    }
    if (text && !text->isEmpty()) {
        QList<NoteTab> loaded;
        try {
            const base::Json json = base::parseJson(*text);
            if (!json.is_array())
                throw std::invalid_argument("tabs are not a list");
            for (const auto &element : json)
                loaded.append(NoteTab::fromJson(element));
        } catch (const std::exception &) {
            // All or nothing: if the third of five elements fails to convert, the two already read
            // are dropped as well.
            loaded.clear();
        }
        _tabs = loaded;
    }
    try {
        _activeTab = config.readConfig<QString>(activeTabKey());
    } catch (const std::exception &) {
        _activeTab.reset();
    }
    co_return;
}

std::optional<int> NoteTabServiceImpl::indexOf(const QString &noteId) const
{
    for (int i = 0; i < _tabs.size(); ++i) {
        if (_tabs[i].noteId == noteId)
            return i;
    }
    return std::nullopt;
}

// A note has at most one tab through this path: adding one already open refreshes its title and
// activates it where it stands, and switchTab does the saving.
QCoro::Task<void> NoteTabServiceImpl::addTab(NoteTab tab)
{
    tab.title = titleOrUntitled(tab.title);
    tab.isDeleted = false;
    if (auto index = indexOf(tab.noteId)) {
        _tabs[*index].title = tab.title;
        _activeTab = tab.noteId;
        co_await switchTab(tab.noteId);
        co_return;
    }
    _tabs.append(tab);
    _activeTab = tab.noteId;
    save();
}

QCoro::Task<void> NoteTabServiceImpl::switchTab(const QString &noteId)
{
    if (!contains(noteId))
        co_return;
    _activeTab = noteId;
    save();
}

QCoro::Task<void> NoteTabServiceImpl::closeTab(const QString &noteId)
{
    _tabs.removeIf([&noteId](const NoteTab &t) { return t.noteId == noteId; });
    keyboardSpots.remove(noteId);
    if (_activeTab == noteId)
        activateLastOrNone();
    save();
    co_return;
}

QCoro::Task<void> NoteTabServiceImpl::updateTabTitle(const QString &noteId, const QString &title)
{
    auto index = indexOf(noteId);
    if (!index)
        co_return;
    _tabs[*index].title = titleOrUntitled(title);
    save();
}

// newIndex names a gap in the list before the move, from 0 to count, so count means behind the
// last tab.
QCoro::Task<void> NoteTabServiceImpl::reorderTabs(int oldIndex, int newIndex)
{
    const int count = int(_tabs.size());
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count)
        co_return;
    const NoteTab moved = _tabs.takeAt(oldIndex);
    // Taking the tab out shifts later ones down by one. With A, B, C, moving 0 to 3 leaves B, C
    // and inserts at 2, giving B, C, A; moving 0 to 1 changes nothing.
    _tabs.insert(oldIndex < newIndex ? newIndex - 1 : newIndex, moved);
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs[i].orderIndex = i;
    save();
}

bool NoteTabServiceImpl::markDeleted(const QString &noteId)
{
    const auto index = indexOf(noteId);
    if (!index || _tabs[*index].isDeleted)
        return false;
    _tabs[*index].isDeleted = true;
    return true;
}

// Answers the ids whose tabs were closed, in tab order; ids without a tab are ignored, and nothing
// is saved when none matched. The active tab moves to the last remaining one only if it was among
// those closed.
QCoro::Task<QStringList> NoteTabServiceImpl::removeDeletedNotes(const QStringList &noteIds)
{
    QStringList closed;
    for (const NoteTab &tab : std::as_const(_tabs)) {
        if (noteIds.contains(tab.noteId))
            closed << tab.noteId;
    }
    if (closed.isEmpty())
        co_return closed;
    _tabs.removeIf([&closed](const NoteTab &t) { return closed.contains(t.noteId); });
    for (const QString &id : std::as_const(closed))
        keyboardSpots.remove(id);
    if (_activeTab && closed.contains(*_activeTab))
        activateLastOrNone();
    save();
    co_return closed;
}

} // namespace tavrio
