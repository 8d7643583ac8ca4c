/*
 * Holds the state of the tag page and carries out its work against the tag service. loadData
 * fetches tags and statistics, applyFilter derives the shown list from them, and updateView tells
 * the views. Create, update and delete are coroutines that report by toast and load again on
 * success, so the list reflects the store rather than a local guess. Since the page can close
 * during a wait, they keep a guarded pointer and check it before touching members again.
 */
#include "app/view/desktop/tag/tag_manage_controller.h"

#include "app/service/tag/tag_service_impl.h"
#include "app/utils/space_util.h"
#include "app/widgets/app/toast.h"

#include <QDebug>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <limits>

namespace tavrio {

// The dialog marks a choice by comparing these texts exactly, so "#1976d2" in lower case would
// mark none. The default colour has to be among them to show as selected.
const QStringList TagManageController::kColors = {
    QStringLiteral("#1976D2"), QStringLiteral("#388E3C"), QStringLiteral("#D32F2F"), QStringLiteral("#F57C00"),
    QStringLiteral("#7B1FA2"), QStringLiteral("#C2185B"), QStringLiteral("#0097A7"), QStringLiteral("#455A64"),
};

// The first of each pair is stored in the tag, the second is only drawn; changing an id would
// leave tags saved with the old one unmarked in the dialog.
const QList<std::pair<QString, QString>> TagManageController::kIcons = {
    {QStringLiteral("label"), QStringLiteral("label")},
    {QStringLiteral("bookmark"), QStringLiteral("bookmark")},
    {QStringLiteral("tag"), QStringLiteral("tag")},
    {QStringLiteral("local_offer"), QStringLiteral("local_offer")},
    {QStringLiteral("push_pin"), QStringLiteral("push_pin")},
    {QStringLiteral("star"), QStringLiteral("star")},
    {QStringLiteral("flag"), QStringLiteral("flag")},
    {QStringLiteral("folder"), QStringLiteral("folder")},
};

TagManageController::TagManageController(QObject *parent) : ui_kit::MvcContextController(parent) {}

TagManageController::~TagManageController() = default;

void TagManageController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcContextController::onInitState(context, state);
    // A service set beforehand is kept; otherwise the one for the current space is looked up at
    // this point.
    if (!_tagService)
        _tagService = &TagServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with this temporary lambda at the first wait.
    [](QPointer<TagManageController> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadData();
    }(this);
}

// Takes over the old controller's data, half-typed texts and callback, so a rebuilt page goes on
// without a new load. A null, a controller of another type, or this one itself leaves everything
// as it is. A new state field that should survive a rebuild must be copied here too.
void TagManageController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    ui_kit::MvcContextController::onDidUpdateWidget(context, old);
    auto *previous = qobject_cast<TagManageController *>(old);
    if (!previous || previous == this)
        return;
    _tagService = previous->_tagService;
    _allTags = previous->_allTags;
    _filteredTags = previous->_filteredTags;
    _statistics = previous->_statistics;
    _searchKeyword = previous->_searchKeyword;
    _sortByUsage = previous->_sortByUsage;
    _editingTag = previous->_editingTag;
    nameText = previous->nameText;
    descriptionText = previous->descriptionText;
    _selectedColor = previous->_selectedColor;
    _selectedIcon = previous->_selectedIcon;
    confirmDelete = previous->confirmDelete;
    updateView();
}

QCoro::Task<void> TagManageController::loadData()
{
    QPointer<TagManageController> self(this);
    // A load that ends after a later one began reads older rows: it must not
    // overwrite what the later one shows.
    const int generation = ++_loadGeneration;
    // A count rather than a flag: with two loads running, the first to end leaves it at 1 and the
    // page still shows as loading.
    ++_loads;
    updateView();
    try {
        auto tags = co_await _tagService->queryAllTags();
        if (!self)
            co_return;
        auto statistics = co_await _tagService->getAllTagStatistics(_sortByUsage);
        if (!self)
            co_return;
        // If load 1 ends after load 2 began, its 1 no longer matches the 2 and its rows are
        // dropped. Both lists are replaced together, so the counts belong to the tags shown.
        if (generation == _loadGeneration) {
            _allTags = std::move(tags);
            _statistics = std::move(statistics);
            applyFilter();
        }
    } catch (const std::exception &e) {
        // The shown tags stay; no message.
        qWarning().noquote() << "[TagManageController] load failed:" << e.what();
    }
    if (!self)
        co_return;
    // Reached by outdated and failed loads as well, because each of them raised the count.
    --_loads;
    updateView();
}

// Rebuilds the shown list from the full one, so clearing the search brings all tags back. The
// search ignores case and matches anywhere in the name.
void TagManageController::applyFilter()
{
    const QString keyword = _searchKeyword.toLower();
    // Maps a name to its place in the statistics. With statistics b, a and tags a, b, c the result
    // is b, a, c; the stable sort keeps tags without an entry in the order they were loaded.
    QHash<QString, qsizetype> rank;
    for (qsizetype i = 0; i < _statistics.size(); ++i)
        rank.insert(_statistics.at(i).name, i);
    QList<local_store::ZoltTag> shown;
    for (const auto &tag : std::as_const(_allTags))
        if (keyword.isEmpty() || tag.name.toLower().contains(keyword))
            shown << tag;
    // The statistics' order; a tag without an entry goes last.
    std::stable_sort(shown.begin(), shown.end(), [&rank](const auto &a, const auto &b) {
        return rank.value(a.name, std::numeric_limits<qsizetype>::max())
               < rank.value(b.name, std::numeric_limits<qsizetype>::max());
    });
    _filteredTags = std::move(shown);
    updateView();
}

// Works on the tags already loaded and does not ask the service.
void TagManageController::onSearch(const QString &text)
{
    _searchKeyword = text;
    applyFilter();
}

// Needs a new load because the order comes from the statistics query, not from a sort done here.
QCoro::Task<void> TagManageController::toggleSort()
{
    _sortByUsage = !_sortByUsage;
    co_await loadData();
}

void TagManageController::onSelectColor(const QString &color)
{
    _selectedColor = color;
    updateView();
}

void TagManageController::onSelectIcon(const QString &icon)
{
    _selectedIcon = icon;
    updateView();
}

std::pair<qint64, qint64> TagManageController::taskAndNoteCount(const QString &name) const
{
    for (const auto &entry : _statistics)
        if (entry.name == name)
            return {entry.taskCount, entry.noteCount};
    return {0, 0};
}

// Does not notify the views or touch the tag being edited; callers follow it with updateView or a
// load.
void TagManageController::clearEditControllers()
{
    nameText.clear();
    descriptionText.clear();
    _selectedColor = kDefaultColor;
    _selectedIcon = kDefaultIcon;
}

void TagManageController::beginCreate()
{
    clearEditControllers();
    updateView();
}

// A missing colour or icon is replaced by the default, which a later save then writes to the tag.
void TagManageController::beginEdit(const local_store::ZoltTag &tag)
{
    _editingTag = tag;
    nameText = tag.name;
    descriptionText = tag.description.value_or(QString());
    _selectedColor = tag.color.value_or(kDefaultColor);
    _selectedIcon = tag.icon.value_or(kDefaultIcon);
    updateView();
}

void TagManageController::toast(const QString &message)
{
    Toast::show(context(), message);
}

QCoro::Task<void> TagManageController::onCreateTag()
{
    QPointer<TagManageController> self(this);
    const QString name = nameText.trimmed();
    if (name.isEmpty()) {
        toast(kNameEmpty);
        co_return;
    }
    local_store::ZoltTag tag = local_store::ZoltTag::withName(name);
    tag.color = _selectedColor;
    tag.icon = _selectedIcon;
    tag.description = descriptionText.trimmed();
    ++_loads;
    updateView();
    // The outcome is kept in locals so that success and failure share the guard check and the
    // lowering of the count below.
    bool ok = true;
    QString error;
    try {
        // A live tag of that name takes these fields instead of a second row.
        co_await _tagService->saveTag(tag);
    } catch (const std::exception &e) {
        ok = false;
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    --_loads;
    updateView();
    // On failure the texts stay in the controller; they are cleared only after a successful save.
    if (!ok) {
        toast(kFailedPrefix + error);
        co_return;
    }
    toast(kCreated);
    clearEditControllers();
    co_await loadData();
}

// Reads the row again, lays the dialog's values over it, renames if needed and then saves. Without
// a tag being edited it ends silently.
QCoro::Task<void> TagManageController::onUpdateTag()
{
    QPointer<TagManageController> self(this);
    const QString name = nameText.trimmed();
    if (name.isEmpty()) {
        toast(kNameEmpty);
        co_return;
    }
    if (!_editingTag)
        co_return;
    // Looked up by uuid, since the name may have changed after the dialog was filled.
    const auto stored = co_await storedTag(_editingTag->uuid);
    if (!self || !stored)
        co_return;
    const local_store::ZoltTag editing = *stored;
    // Starting from the stored row keeps the fields the dialog does not offer.
    local_store::ZoltTag changed = editing;
    changed.name = name;
    changed.color = _selectedColor;
    changed.icon = _selectedIcon;
    changed.description = descriptionText.trimmed();
    try {
        // A taken name is refused by the table before anything changes.
        if (name != editing.name)
            co_await _tagService->renameTag(editing.name, name);
        // Saved after the rename and under the new name: from "work" to "home", renameTag gets
        // both names first, then the tag called "home" is saved. An unchanged name skips straight
        // to this step.
        co_await _tagService->saveTag(changed);
    } catch (const std::exception &e) {
        if (self)
            self->toast(kFailedPrefix + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self)
        co_return;
    toast(kUpdated);
    clearEditControllers();
    _editingTag.reset();
    co_await loadData();
}

// The uuid is taken by value because the caller passes a field of the edited tag, which may be
// reset during the wait.
QCoro::Task<std::optional<local_store::ZoltTag>> TagManageController::storedTag(QString uuid)
{
    QPointer<TagManageController> self(this);
    const auto tags = co_await _tagService->queryAllTags();
    if (!self)
        co_return std::nullopt;
    for (const auto &tag : tags)
        if (tag.uuid == uuid)
            co_return tag;
    // The reload removes the vanished tag from the list on show.
    toast(kGone);
    co_await loadData();
    co_return std::nullopt;
}

// The tag is a copy, so a reload that replaces the lists during the question cannot change which
// one is deleted.
QCoro::Task<void> TagManageController::onDeleteTag(local_store::ZoltTag tag)
{
    QPointer<TagManageController> self(this);
    // Without a callback to ask, the answer counts as no and nothing is deleted.
    const bool yes = confirmDelete ? co_await confirmDelete(tag) : false;
    if (!self || !yes)
        co_return;
    try {
        co_await _tagService->deleteTag(tag.name);
    } catch (const std::exception &e) {
        if (self)
            self->toast(kFailedPrefix + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self)
        co_return;
    toast(kDeleted);
    // Forgets an edit begun on the deleted tag; one begun on another tag is kept.
    if (_editingTag && _editingTag->uuid == tag.uuid)
        _editingTag.reset();
    co_await loadData();
}

} // namespace tavrio
