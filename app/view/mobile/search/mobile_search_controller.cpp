/*
 * Runs the mobile search: it keeps the keyword, type, task mode and filters, asks the matching
 * source and turns a chosen hit into a page on the history. Setters change the public state and
 * start a search, which copies that state, waits for the answer and stores it only if no newer
 * search has begun. The view is told through `updateView` and reads the state back. A running
 * number, raised by each search, links the overlapping ones.
 */
#include "app/view/mobile/search/mobile_search_controller.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/service/search/task_node_search_result.h"
#include "app/service/search/task_row_map.h"
#include "app/service/search/task_search_result.h"
#include "app/utils/space_util.h"

#include <QPointer>
#include <QTimer>

#include <exception>

namespace tavrio {

namespace {

// Accepts the forms a date input may come in. A plain date becomes local midnight and an integer
// counts milliseconds since 1970 UTC; other values are read as ISO text. So "2024-03-05" gives
// that day, while "abc" gives no filter rather than an error.
std::optional<QDateTime> routeDateOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return QDateTime::fromMSecsSinceEpoch(value.toLongLong());
    const QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODate);
    return parsed.isValid() ? std::optional<QDateTime>(parsed) : std::nullopt;
}

} // namespace

MobileSearchController::MobileSearchController(const QVariantMap &inputs, std::optional<GlobalSearchSources> sources,
                                               QObject *parent)
    : MvcContextController(parent),
      _sources(sources ? std::move(*sources) : GlobalSearchSources::forSpace(SpaceUtil::getCurrentSpaceId()))
{
    applyInputs(inputs);
}

MobileSearchController::~MobileSearchController() = default;

// An unknown or missing type keeps the current one, but tag and date are replaced outright: inputs
// with only a type clear both filters. No search starts here, so after a repeated visit the caller
// has to run one.
void MobileSearchController::applyInputs(const QVariantMap &inputs)
{
    const QString routeType = inputs.value(QStringLiteral("type")).toString();
    if (types.contains(routeType))
        type = routeType;
    const QVariant tag = inputs.value(QStringLiteral("tag"));
    tagFilter = tag.isNull() || !tag.isValid() ? std::nullopt : std::optional<QString>(tag.toString());
    dateFilter = routeDateOf(inputs.value(QStringLiteral("date")));
}

// An empty tag counts as no filter, so the sources get an empty list instead of a list with an
// empty name.
QStringList MobileSearchController::tagList() const
{
    return hasTagFilter() ? QStringList{*tagFilter} : QStringList{};
}

QString MobileSearchController::dateText() const
{
    // The day is taken in local time: 20:00 UTC on 5 March is already 6 March at UTC+8, and that
    // is the day searched.
    return dateFilter ? dateFilter->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void MobileSearchController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // After the first frame, and only while the page is still shown.
    QPointer<MobileSearchController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->mounted())
            self->performSearch();
    });
}

// What the constructor took from its own inputs is overwritten by the old controller's state,
// filters and type included. An `old` of another class hands over nothing.
void MobileSearchController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileSearchController *>(old);
    if (!previous)
        return;
    _sources = previous->_sources;
    keyword = previous->keyword;
    results = previous->results;
    type = previous->type;
    taskSearchMode = previous->taskSearchMode;
    hasError = previous->hasError;
    tagFilter = previous->tagFilter;
    dateFilter = previous->dateFilter;
    // The old controller's searches still running are superseded by any new one.
    _serial = previous->_serial + 1;
    setLoading(previous->isLoading());
}

// The arguments are taken by value because the coroutine suspends: references could outlive the
// caller's strings. `mode` matters only for the task type, and a kind matching no other branch
// searches the notes. A source's exception passes through to `performSearch`.
QCoro::Task<QList<MobileSearchController::Hit>> MobileSearchController::query(QString kind, QString mode, QString text,
                                                                              QStringList tags, QString day) const
{
    QList<Hit> hits;
    if (kind == kDocType) {
        for (auto &content : co_await _sources.docs(text, tags, day))
            hits << std::make_shared<global_search::DocSearchResult>(std::move(content));
    } else if (kind == kTaskType && mode == kTaskNodeMode) {
        // Task items carry no tags: the tag filter does not apply to them.
        for (auto &node : co_await _sources.taskNodes(text, day))
            hits << std::make_shared<global_search::TaskNodeSearchResult>(std::move(node));
    } else if (kind == kTaskType) {
        for (const auto &task : co_await _sources.tasks(text, tags, day))
            hits << std::make_shared<global_search::TaskSearchResult>(global_search::taskRowMap(task));
    } else {
        for (auto &note : co_await _sources.notes(text, tags, day))
            hits << std::make_shared<global_search::NoteSearchResult>(std::move(note));
    }
    co_return hits;
}

// Everything up to the query runs before the first wait, so loading shows at once. With searches 3
// and 4 running, 3 finds the number at 4 and leaves without touching results or loading; 4 then
// ends the loading state.
QCoro::Task<void> MobileSearchController::performSearch()
{
    const int serial = ++_serial;
    // The controller may be deleted while the query is pending, so `self` has to be tested before
    // any member is used after the wait.
    QPointer<MobileSearchController> self(this);
    // Only the query sees the trimmed text; `keyword` keeps the user's spaces. An empty text is
    // not held back and still goes to the source.
    const QString trimmed = keyword.trimmed();
    setLoading(true);
    hasError = false;
    updateView();
    // Staying empty marks a failure, which an empty list could not, as that is a valid answer
    // without hits.
    std::optional<QList<Hit>> hits;
    try {
        hits = co_await query(type, taskSearchMode, trimmed, tagList(), dateText());
    } catch (const std::exception &error) {
        qWarning("mobile search failed: %s", error.what());
    } catch (...) {
        qWarning("mobile search failed");
    }
    // A newer search has started: its answer is the one to show.
    if (!self || serial != self->_serial)
        co_return;
    // After a failure the earlier hits stay in `results`, so the view has to look at `hasError` as
    // well.
    if (hits)
        results = std::move(*hits);
    else
        hasError = true;
    setLoading(false);
    updateView();
}

void MobileSearchController::onKeywordChanged(const QString &text)
{
    keyword = text;
    // The returned task is not awaited; QCoro starts it at once, and `performSearch` handles the
    // query's errors itself.
    performSearch();
}

// The signal lets the field empty itself. The search number is not raised, so a search already
// running can still deliver its hits afterwards.
void MobileSearchController::clearKeyword()
{
    keyword.clear();
    Q_EMIT keywordCleared();
    updateView();
}

void MobileSearchController::selectType(const QString &next)
{
    // An unknown type is dropped before anything changes, which keeps `type` one of `types`.
    if (!types.contains(next))
        return;
    type = next;
    updateView();
    performSearch();
}

// The mode is not checked: anything but `kTaskNodeMode` searches whole tasks. A search starts even
// while another type is selected, where the mode has no effect on the query.
void MobileSearchController::setTaskSearchMode(const QString &mode)
{
    taskSearchMode = mode;
    updateView();
    performSearch();
}

// None removes the filter; either way a new search runs with the changed tag list.
void MobileSearchController::updateTagFilter(const std::optional<QString> &tag)
{
    tagFilter = tag;
    performSearch();
    updateView();
}

void MobileSearchController::updateDateFilter(const std::optional<QDateTime> &date)
{
    dateFilter = date;
    performSearch();
}

void MobileSearchController::removeFocus()
{
    Q_EMIT focusRemovalRequested();
}

// The id goes both into the path and into the parameters: a note "n1" gives
// "/mobile/note/detail/n1" with noteId "n1". A new kind of result needs its own branch here, or it
// falls through to none.
std::optional<std::pair<QString, QVariantMap>> MobileSearchController::hitLocation(
    const global_search::SearchResult &hit)
{
    using namespace global_search;
    if (const auto *note = dynamic_cast<const NoteSearchResult *>(&hit))
        return std::pair{QStringLiteral("/mobile/note/detail/") + note->uuid,
                         QVariantMap{{QStringLiteral("noteId"), note->uuid}}};
    if (const auto *doc = dynamic_cast<const DocSearchResult *>(&hit)) {
        // A document hit leads to its repository's page, not to the document itself.
        const QString repo = doc->source.docRepoId.value_or(QString());
        return std::pair{QStringLiteral("/mobile/doc/repo/") + repo, QVariantMap{{QStringLiteral("docRepoId"), repo}}};
    }
    if (const auto *task = dynamic_cast<const TaskSearchResult *>(&hit)) {
        const QString id = task->source.value(QStringLiteral("uuid")).toString();
        return std::pair{QStringLiteral("/mobile/task/detail/") + id, QVariantMap{{QStringLiteral("taskId"), id}}};
    }
    if (const auto *node = dynamic_cast<const TaskNodeSearchResult *>(&hit)) {
        // A task item has no page of its own here and opens the task it belongs to; without that
        // id there is nothing to open.
        const QString id = node->source.taskId.value_or(QString());
        if (id.isEmpty())
            return std::nullopt;
        return std::pair{QStringLiteral("/mobile/task/detail/") + id, QVariantMap{{QStringLiteral("taskId"), id}}};
    }
    return std::nullopt;
}

void MobileSearchController::openHit(const global_search::SearchResult &hit)
{
    const auto location = hitLocation(hit);
    if (!location)
        return;
    GlobalRouteHistoryService::instance().push(nullptr,
                                               NavigationHelper::createPageItem(location->first, location->second));
}

} // namespace tavrio
