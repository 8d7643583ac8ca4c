/*
 * Keeps the search filters in public fields and turns them into one list of hits. The change
 * handlers store their value and call performSearch, which copies the filters, awaits query and
 * writes results or hasError before updating the view. query picks one source by type and task
 * mode and wraps its records as SearchHit. _searchSerial ties the runs together: a run may publish
 * only while its number is still the current one. The tag picker is built on demand and follows
 * the tag field.
 */
#include "app/view/desktop/search/global_search_controller.h"

#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/service/search/task_node_search_result.h"
#include "app/service/search/task_row_map.h"
#include "app/service/search/task_search_result.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/tag_popup_controller.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace tavrio {

GlobalSearchController::GlobalSearchController(std::optional<QString> tag, std::optional<QString> initialType,
                                               std::optional<QDateTime> initialDate,
                                               std::optional<GlobalSearchSources> sources, QObject *parent)
    : ui_kit::MvcContextController(parent)
    , tag(std::move(tag))
    , selectedDate(std::move(initialDate))
    , _sources(sources ? std::move(*sources) : GlobalSearchSources::forSpace(SpaceUtil::getCurrentSpaceId()))
{
    // An unknown starting type is dropped, so selectedType keeps its default, kNoteType.
    if (initialType && searchTypes.contains(*initialType))
        selectedType = *initialType;
}

// Defined here, where TagPopupController is a complete type; the header only declares it, and the
// unique_ptr must be able to delete it.
GlobalSearchController::~GlobalSearchController() = default;

QStringList GlobalSearchController::tagFilters() const
{
    return hasTagFilter() ? QStringList{*tag} : QStringList{};
}

QString GlobalSearchController::tagKindOf(const QString &type)
{
    if (type == kDocType)
        return TagPopupController::kDocType;
    if (type == kTaskType)
        return TagPopupController::kTaskType;
    return TagPopupController::kNoteType;
}

TagPopupController &GlobalSearchController::tagPopupController()
{
    const QString kind = tagKindOf(selectedType);
    // A picker serves one kind, so a type of another kind replaces it. That destroys the old
    // picker: callers must not keep the returned reference across a type change.
    if (!_tagPopup || _tagPopup->type() != kind) {
        _tagPopup = std::make_unique<TagPopupController>(kind);
        _tagPopup->setSelectTags(tag.value_or(QString()));
    }
    return *_tagPopup;
}

void GlobalSearchController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcContextController::onInitState(context, state);
    QPointer<GlobalSearchController> self(this);
    // Waits for the next turn of the event loop, so onInitState has returned before the search
    // updates the view. A view unmounted in between starts no search.
    QTimer::singleShot(0, this, [self] {
        if (self && self->mounted())
            self->performSearch();
    });
    syncAll();
}

QCoro::Task<void> GlobalSearchController::syncAll()
{
    if (!_sources.syncAll)
        co_return;
    // onInitState drops the returned task, so a failure is handled here. It is only logged and
    // leaves hasError alone.
    try {
        co_await _sources.syncAll();
    } catch (const std::exception &error) {
        qWarning("global search: sync failed: %s", error.what());
    }
}

// The parameters are taken by value because a coroutine may outlive its caller's strings while it
// is suspended.
QCoro::Task<QList<SearchHit>> GlobalSearchController::query(QString type, QString mode, QString keyword,
                                                            QStringList tags, QString day) const
{
    QList<SearchHit> hits;
    if (type == kDocType) {
        for (auto &content : co_await _sources.docs(keyword, tags, day))
            hits << std::make_shared<global_search::DocSearchResult>(std::move(content));
    } else if (type == kTaskType && mode == kTaskNodeMode) {
        // Task nodes are asked for without tags, so a set tag does not narrow this mode.
        for (auto &node : co_await _sources.taskNodes(keyword, day))
            hits << std::make_shared<global_search::TaskNodeSearchResult>(std::move(node));
    } else if (type == kTaskType) {
        for (const auto &task : co_await _sources.tasks(keyword, tags, day))
            hits << std::make_shared<global_search::TaskSearchResult>(global_search::taskRowMap(task));
    } else {
        for (auto &note : co_await _sources.notes(keyword, tags, day))
            hits << std::make_shared<global_search::NoteSearchResult>(std::move(note));
    }
    co_return hits;
}

QCoro::Task<void> GlobalSearchController::performSearch()
{
    // If "a" starts run 1 and "ab" run 2, a late answer to run 1 finds 1 != 2 below and returns.
    // It leaves the loading state on for run 2.
    const int serial = ++_searchSerial;
    QPointer<GlobalSearchController> self(this);
    const QString trimmed = keyword.trimmed();
    setLoading(true);
    hasError = false;
    updateView();
    const QString day = selectedDate ? ZoltDateUtils::getDateString(QVariant(*selectedDate)) : QString();
    // Stays unset when the query throws, which tells a failure from a search that found nothing.
    std::optional<QList<SearchHit>> hits;
    try {
        hits = co_await query(selectedType, taskSearchMode, trimmed, tagFilters(), day);
    } catch (const std::exception &error) {
        qWarning("global search failed: %s", error.what());
    } catch (...) {
        qWarning("global search failed");
    }
    // A later search has started: its answer, not this one, is the one to show.
    if (!self || serial != self->_searchSerial)
        co_return;
    // A failure keeps the previous hits in results, so hasError has to be read along with them.
    if (hits)
        results = std::move(*hits);
    else
        hasError = true;
    setLoading(false);
    updateView();
}

void GlobalSearchController::onSearchKeywordChanged(const QString &text)
{
    keyword = text;
    performSearch();
}

void GlobalSearchController::clearSearchKeyword()
{
    if (keyword.isEmpty())
        return;
    keyword.clear();
    // The keyword is already empty here, so slots of this signal read the new state.
    Q_EMIT keywordCleared();
    performSearch();
}

void GlobalSearchController::selectType(const QString &type)
{
    // Not checked against searchTypes as in the constructor: query treats an unknown type as
    // notes.
    selectedType = type;
    updateView();
    performSearch();
}

void GlobalSearchController::setTaskSearchMode(const QString &mode)
{
    taskSearchMode = mode;
    updateView();
    performSearch();
}

void GlobalSearchController::updateTagFilter(const std::optional<QString> &name)
{
    tag = name;
    // Only an existing picker needs telling; one built later takes the tag in tagPopupController.
    if (_tagPopup)
        _tagPopup->setSelectTags(name.value_or(QString()));
    performSearch();
    updateView();
}

void GlobalSearchController::updateDateFilter(const std::optional<QDateTime> &date)
{
    selectedDate = date;
    performSearch();
}

} // namespace tavrio
