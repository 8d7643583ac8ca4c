#include "app/service/note/note_sidebar_service_impl.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/utils/zolt_date_utils.h"
#include "base/console.h"
#include "base/error.h"
#include "base/instance_map.h"
#include "local_store/src/services/local_zolt_note_service.h"
#include "local_store/src/services/note_list_order.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace tavrio {

using cloud_client::ZoltNote;

namespace {

constexpr int kLookupChunk = 500;

qint64 msOf(const std::optional<base::DateTime> &time)
{
    return time ? time->ms() : 0;
}

qint64 updatedKey(const ZoltNote &note)
{
    return note.updateTime ? note.updateTime->ms() : msOf(note.createTime);
}

qint64 createdKey(const ZoltNote &note)
{
    return note.createTime ? note.createTime->ms() : msOf(note.updateTime);
}

// The store's title key and order, so a page sorted again here keeps the
// order the store picked it in.
QString sortTitle(const ZoltNote &note)
{
    return local_store::noteTitleSortKey(note.title);
}

QString idListText(const QStringList &ids)
{
    return QString(u'[' + ids.join(QStringLiteral(", ")) + u']');
}

QString changeText(DataChangeFlags flags)
{
    QStringList names;
    if (flags.testFlag(DataChangeFlag::created))
        names << QStringLiteral("create");
    if (flags.testFlag(DataChangeFlag::updated))
        names << QStringLiteral("update");
    if (flags.testFlag(DataChangeFlag::deleted))
        names << QStringLiteral("delete");
    return names.join(u'|');
}

qsizetype indexOf(const QList<ZoltNote> &notes, const QString &uuid)
{
    for (qsizetype i = 0; i < notes.size(); ++i)
        if (notes[i].uuid.toString() == uuid)
            return i;
    return -1;
}

} // namespace

NoteSidebarServiceImpl &NoteSidebarServiceImpl::getInstance(const QString &spaceId)
{
    return base::InstanceMap<NoteSidebarServiceImpl>::get(spaceId, [&] { return new NoteSidebarServiceImpl(spaceId); });
}

void NoteSidebarServiceImpl::resetForTesting()
{
    base::InstanceMap<NoteSidebarServiceImpl>::reset();
}

NoteSidebarServiceImpl::NoteSidebarServiceImpl(QString spaceId)
    : _spaceId(std::move(spaceId)), _noteService(NoteServiceImpl::getInstance(_spaceId)),
      _editService(EditServiceImpl::getInstance(_spaceId))
{
    // The typed hub, not the raw bus: a sync burst is one change per turn.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (change.kind == ZoltbakDataType::note)
            content::startDetached(onDataChanged(change), QStringLiteral("NoteSidebarServiceImpl: 处理数据变更失败: "));
        else if (change.kind == ZoltbakDataType::tag)
            content::startDetached(onTagsChanged(), QStringLiteral("NoteSidebarServiceImpl: 处理数据变更失败: "));
    });
    _editService.addListener(this, [this](const EditEvent &event) { return onEditEvent(event); });
}

NoteSidebarServiceImpl::~NoteSidebarServiceImpl() = default;

void NoteSidebarServiceImpl::notifyListeners()
{
    emit changed();
}

bool NoteSidebarServiceImpl::hasActiveFilters() const
{
    return (_searchKeyword && !_searchKeyword->isEmpty()) || !_selectedTags.isEmpty() || _selectedDate.has_value();
}

bool NoteSidebarServiceImpl::isCurrentNote(const QString &noteUuid) const
{
    return currentNoteId == noteUuid;
}

QCoro::Task<void> NoteSidebarServiceImpl::refreshTags()
{
    // The space's services can be dropped while a query runs.
    QPointer<NoteSidebarServiceImpl> self(this);
    try {
        QStringList tags = co_await _noteService.queryNoteTagList();
        if (!self)
            co_return;
        _allNoteTags = std::move(tags);
        const QSet<QString> known(_allNoteTags.cbegin(), _allNoteTags.cend());
        _selectedTags.removeIf([&known](const QString &name) { return !known.contains(name); });
    } catch (const std::exception &) {
        if (!self)
            co_return;
        _allNoteTags.clear();
        _selectedTags.clear();
    }
}

namespace {

// A note's unsaved working copy, as its editor caches it on this device; its card shows
// the title and preview typed there, not the older ones of the stored row.
void takeWorkingCopies(QList<ZoltNote> &notes)
{
    for (ZoltNote &note : notes) {
        const QVariant cached = ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.")
                                                                        + note.uuid.toString());
        if (cached.typeId() != QMetaType::QString || cached.toString().isEmpty())
            continue;
        try {
            const ZoltNote copy = ZoltNote::fromJson(base::parseJson(cached.toString()));
            if (copy.title)
                note.title = copy.title;
            if (copy.previewContent)
                note.previewContent = local_store::LocalZoltNoteService::listingOf(copy).previewContent;
        } catch (const std::exception &) {
            // An unreadable copy leaves the stored row as it is; its editor reports it.
        }
    }
}

local_store::NoteListOrder listOrderOf(NoteSidebarSortMode mode)
{
    switch (mode) {
    case NoteSidebarSortMode::createdDesc: return local_store::NoteListOrder::createdDesc;
    case NoteSidebarSortMode::titleAsc: return local_store::NoteListOrder::titleAsc;
    case NoteSidebarSortMode::updatedDesc: break;
    }
    return local_store::NoteListOrder::updatedDesc;
}

} // namespace

QCoro::Task<QList<ZoltNote>> NoteSidebarServiceImpl::query()
{
    QPointer<NoteSidebarServiceImpl> self(this);
    const QString day = _selectedDate ? ZoltDateUtils::getDateString(QVariant(*_selectedDate)) : QString();
    QList<ZoltNote> notes;
    try {
        // The list is capped: the notes the sort mode puts first must be the ones read.
        // Read in the list's shape: a note's whole text is never waited for nor kept here.
        notes = co_await _noteService.queryNoteListing(_searchKeyword.value_or(QString()), _selectedTags, day,
                                                       std::nullopt, listOrderOf(_sortMode));
    } catch (const std::exception &e) {
        if (self) {
            _loaded = true;
            _loadFailure = base::errorMessage(e);
            notifyListeners();
        }
        throw;
    }
    if (!self)
        co_return notes;
    _loaded = true;
    _loadFailure.reset();
    takeWorkingCopies(notes);
    co_return notes;
}

QCoro::Task<void> NoteSidebarServiceImpl::loadList()
{
    QPointer<NoteSidebarServiceImpl> self(this);
    co_await refreshTags();
    if (!self)
        co_return;
    QList<ZoltNote> notes = co_await query();
    if (!self)
        co_return;
    _notes = std::move(notes);
    sortNoteList();
}

QCoro::Task<void> NoteSidebarServiceImpl::reloadList()
{
    QPointer<NoteSidebarServiceImpl> self(this);
    co_await loadList();
    if (!self)
        co_return;
    notifyListeners();
}

QCoro::Task<void> NoteSidebarServiceImpl::loadRecentNotes()
{
    co_await loadList();
}

QCoro::Task<void> NoteSidebarServiceImpl::searchNotes(QString keyword)
{
    if (_searchKeyword == keyword)
        co_return;
    _searchKeyword = keyword;
    co_await loadList();
}

QCoro::Task<void> NoteSidebarServiceImpl::setSortMode(NoteSidebarSortMode mode)
{
    if (mode == _sortMode)
        co_return;
    _sortMode = mode;
    // Read again, not only sorted: the list is capped, and another mode puts
    // other notes first.
    co_await reloadList();
}

QCoro::Task<void> NoteSidebarServiceImpl::setSelectedDate(std::optional<QDateTime> date)
{
    std::optional<QDateTime> day;
    if (date)
        day = QDateTime(date->date(), QTime(0, 0));
    if (day == _selectedDate)
        co_return;
    _selectedDate = day;
    co_await reloadList();
}

QCoro::Task<void> NoteSidebarServiceImpl::setSelectedTags(QStringList names)
{
    QStringList tags;
    for (const QString &name : std::as_const(names)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty() && !tags.contains(trimmed))
            tags.append(trimmed);
    }
    std::sort(tags.begin(), tags.end());
    if (tags == _selectedTags)
        co_return;
    _selectedTags = tags;
    co_await reloadList();
}

QCoro::Task<void> NoteSidebarServiceImpl::clearFilters()
{
    _selectedDate.reset();
    _selectedTags.clear();
    co_await reloadList();
}

QCoro::Task<void> NoteSidebarServiceImpl::refreshInBackground()
{
    base::printLine(QStringLiteral("NoteSidebarServiceImpl: 后台刷新数据"));
    QPointer<NoteSidebarServiceImpl> self(this);
    co_await refreshTags();
    if (!self)
        co_return;
    QList<ZoltNote> fresh = co_await query();
    if (!self)
        co_return;
    diffAndUpdateNoteList(std::move(fresh));
    try {
        notifyListeners();
    } catch (const std::exception &error) {
        base::printLine(QString(QStringLiteral("NoteSidebarServiceImpl: 通知失败: ") + base::errorMessage(error)));
    }
}

void NoteSidebarServiceImpl::sortNoteList()
{
    switch (_sortMode) {
    case NoteSidebarSortMode::updatedDesc:
        std::stable_sort(_notes.begin(), _notes.end(),
                         [](const ZoltNote &a, const ZoltNote &b) { return updatedKey(a) > updatedKey(b); });
        break;
    case NoteSidebarSortMode::createdDesc:
        std::stable_sort(_notes.begin(), _notes.end(),
                         [](const ZoltNote &a, const ZoltNote &b) { return createdKey(a) > createdKey(b); });
        break;
    case NoteSidebarSortMode::titleAsc:
        std::stable_sort(_notes.begin(), _notes.end(), [](const ZoltNote &a, const ZoltNote &b) {
            return local_store::noteTitleKeyLess(sortTitle(a), sortTitle(b));
        });
        break;
    }
}

void NoteSidebarServiceImpl::diffAndUpdateNoteList(QList<ZoltNote> fresh)
{
    if (_notes.isEmpty()) {
        _notes = std::move(fresh);
        sortNoteList();
        return;
    }
    QHash<QString, qsizetype> freshIndex;
    for (qsizetype i = 0; i < fresh.size(); ++i)
        freshIndex.insert(fresh[i].uuid.toString(), i);
    QSet<QString> current;
    QList<ZoltNote> next;
    int removed = 0;
    for (const ZoltNote &note : std::as_const(_notes)) {
        const QString uuid = note.uuid.toString();
        current.insert(uuid);
        const auto at = freshIndex.constFind(uuid);
        if (at == freshIndex.constEnd())
            ++removed;
        else
            next.append(fresh[*at]);
    }
    int added = 0;
    for (const ZoltNote &note : std::as_const(fresh)) {
        if (current.contains(note.uuid.toString()))
            continue;
        ++added;
        qsizetype at = next.size();
        if (note.updateTime) {
            for (qsizetype i = 0; i < next.size(); ++i) {
                if (next[i].updateTime && *next[i].updateTime < *note.updateTime) {
                    at = i;
                    break;
                }
            }
        }
        next.insert(at, note);
    }
    base::printLine(QString(QStringLiteral("NoteSidebarServiceImpl: diff 更新 - 删除 ") + QString::number(removed)
                            + QStringLiteral(" 条，新增 ") + QString::number(added) + QStringLiteral(" 条")));
    _notes = std::move(next);
    sortNoteList();
}

bool NoteSidebarServiceImpl::mergeUpdatedNotes(const std::vector<base::Json> &rows)
{
    bool changed = false;
    for (const base::Json &row : rows) {
        std::optional<ZoltNote> note;
        try {
            // An editor's copy carries the whole note: the list keeps what it shows.
            note = local_store::LocalZoltNoteService::listingOf(row, _searchKeyword.value_or(QString()));
        } catch (const std::exception &) {
            continue;
        }
        const qsizetype at = indexOf(_notes, note->uuid.toString());
        if (note->deleted) {
            if (at >= 0) {
                _notes.removeAt(at);
                changed = true;
            }
        } else if (at >= 0) {
            // An editor's working copy carries the times of the version it was read from:
            // the list keeps ordering by what is stored.
            note->updateTime = _notes[at].updateTime;
            note->createTime = _notes[at].createTime;
            _notes[at] = *note;
            changed = true;
        }
        // A note the list does not show is looked up as stored: a working copy never
        // places it, nor brings back a note deleted while its editor stayed open.
    }
    if (changed)
        sortNoteList();
    return changed;
}

QCoro::Task<QList<ZoltNote>> NoteSidebarServiceImpl::lookUp(QStringList ids)
{
    QList<ZoltNote> found;
    const QString keyword = _searchKeyword.value_or(QString());
    for (qsizetype from = 0; from < ids.size(); from += kLookupChunk)
        found += co_await _noteService.queryNoteListingByUuids(ids.mid(from, kLookupChunk), keyword);
    co_return found;
}

bool NoteSidebarServiceImpl::applyLookup(const QStringList &ids, const QList<ZoltNote> &found)
{
    QHash<QString, const ZoltNote *> live;
    for (const ZoltNote &note : found)
        live.insert(note.uuid.toString(), &note);
    bool changed = false;
    for (const QString &id : ids) {
        const qsizetype at = indexOf(_notes, id);
        const ZoltNote *note = live.value(id);
        if (!note) {
            // Deleted here, or not a note of this space at all.
            if (at >= 0) {
                _notes.removeAt(at);
                changed = true;
            }
        } else if (at >= 0) {
            _notes[at] = *note;
            changed = true;
        } else {
            _notes.prepend(*note);
            changed = true;
        }
    }
    if (changed)
        sortNoteList();
    return changed;
}

QCoro::Task<void> NoteSidebarServiceImpl::onDataChanged(DataKindChange change)
{
    base::printLine(QString(QStringLiteral("NoteSidebarServiceImpl: 收到笔记数据变更事件 - ") + changeText(change.flags)
                            + QStringLiteral(", UUIDs: ") + idListText(change.ids)));
    // The bus carries no space id: only what this space's own note service
    // knows, or what this list shows, may change the list.
    if (change.ids.isEmpty())
        co_return;
    QPointer<NoteSidebarServiceImpl> self(this);
    // The tags follow every change of notes, here or received: a note brings a tag, or
    // takes away the last use of one (the tag taken off it, the note deleted), and a
    // note the list does not show says nothing of the tags it had.
    const QStringList tagsBefore = _allNoteTags;
    const QStringList selectedBefore = _selectedTags;
    co_await refreshTags();
    if (!self)
        co_return;
    // A selected tag that went away filters the list no more.
    if (_selectedTags != selectedBefore) {
        co_await reloadList();
        co_return;
    }
    const bool tagsChanged = _allNoteTags != tagsBefore;
    const QList<ZoltNote> found = co_await lookUp(change.ids);
    if (!self)
        co_return;
    const bool listed = std::any_of(change.ids.cbegin(), change.ids.cend(),
                                    [this](const QString &id) { return indexOf(_notes, id) >= 0; });
    if (found.isEmpty() && !listed) {
        if (tagsChanged)
            notifyListeners();
        co_return;
    }
    if (change.flags.testFlag(DataChangeFlag::created) && !found.isEmpty()) {
        co_await reloadList();
        co_return;
    }
    if (hasActiveFilters()) {
        co_await refreshInBackground();
        co_return;
    }
    const qsizetype before = _notes.size();
    const bool changed = applyLookup(change.ids, found);
    if (change.flags.testFlag(DataChangeFlag::deleted))
        base::printLine(QString(QStringLiteral("NoteSidebarServiceImpl: delete事件 - 删除") + idListText(change.ids)
                                + QStringLiteral("，当前") + QString::number(before) + QStringLiteral("条，过滤后")
                                + QString::number(_notes.size()) + QStringLiteral("条")));
    if (changed || tagsChanged)
        notifyListeners();
}

QCoro::Task<void> NoteSidebarServiceImpl::onTagsChanged()
{
    QPointer<NoteSidebarServiceImpl> self(this);
    const QStringList before = _allNoteTags;
    const QStringList selected = _selectedTags;
    co_await refreshTags();
    if (!self)
        co_return;
    // A selected tag that went away filters the list no more.
    if (_selectedTags != selected) {
        co_await reloadList();
        co_return;
    }
    if (_allNoteTags != before)
        notifyListeners();
}

QCoro::Task<void> NoteSidebarServiceImpl::onEditEvent(EditEvent event)
{
    base::printLine(QString(QStringLiteral("NoteSidebarServiceImpl: 收到编辑事件 - type: ")
                            + editEventTypeName(event.type) + QStringLiteral(", id: ") + event.id));
    if (event.type == EditEventType::noteDeleted) {
        co_await refreshInBackground();
        co_return;
    }
    if (event.type != EditEventType::noteUpdated)
        co_return;
    if (!hasActiveFilters() && event.extra && event.extra->is_object()) {
        const auto note = event.extra->find("note");
        if (note != event.extra->end() && note->is_object() && mergeUpdatedNotes({*note})) {
            notifyListeners();
            co_return;
        }
    }
    co_await refreshInBackground();
}

} // namespace tavrio
