/*
 * Keeps the log viewer's list state and runs the coroutines that load, filter, export and clear
 * it. Search, level changes and refresh go through loadLogs(true), which starts again at offset 0,
 * while loadMore appends the next page. loadLogs first looks up the current space's service if
 * there is none. The controller may be gone after a wait, so coroutines check a QPointer before
 * touching members again.
 */
#include "app/view/mobile/settings/logs/mobile_logs_controller.h"

#include "app/service/log/log_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/view/mobile/settings/logs/mobile_logs_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/error.h"

#include <QPointer>

namespace tavrio {

namespace lt = mobile_logs_texts;

namespace {

// Matches without regard to case in the message, the module or the stack trace; an absent module
// or trace simply does not match.
bool logRowMatches(const local_store::SystemLog &row, const QString &keyword)
{
    const QString needle = keyword.toLower();
    if (row.message.toLower().contains(needle))
        return true;
    if (row.module && row.module->toLower().contains(needle))
        return true;
    return row.stackTrace && row.stackTrace->toLower().contains(needle);
}

} // namespace

MobileLogsController::MobileLogsController(QObject *parent) : MvcContextController(parent) {}

MobileLogsController::~MobileLogsController() = default;

QString MobileLogsController::exportFileName(const QDateTime &when)
{
    return QStringLiteral("tavrio_logs_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".json");
}

// Export and clear call this inside their try blocks, so a missing service ends up as a toast.
LogServiceImpl &MobileLogsController::logService() const
{
    if (!_service)
        throw base::Error(lt::kNoService);
    return *_service;
}

// The task is not awaited: a QCoro task starts at once and runs on without its handle.
void MobileLogsController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // The first load waits for the lookup itself when the service is not there yet.
    loadLogs();
}

// Takes over the list and its position from the controller being replaced. The generation is not
// copied, as it only orders the loads of its own controller.
void MobileLogsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileLogsController *>(old);
    if (!previous)
        return;
    _service = previous->_service;
    _spaceId = previous->_spaceId;
    _rows = previous->_rows;
    _filter = previous->_filter;
    _offset = previous->_offset;
    _more = previous->_more;
}

QCoro::Task<void> MobileLogsController::initLogService()
{
    QPointer<MobileLogsController> self(this);
    try {
        const auto space = co_await SpaceConfigService::instance().getCurrentSpace();
        if (!self)
            co_return;
        _spaceId = space ? space->uuid : std::nullopt;
        // Without a space id _service stays null, which loadLogs checks after the wait.
        if (_spaceId && !_spaceId->isEmpty())
            _service = &LogServiceImpl::getInstance(*_spaceId);
    } catch (const std::exception &e) {
        if (self)
            _error = lt::kInitFailed + base::errorMessage(e);
    }
}

QCoro::Task<void> MobileLogsController::loadLogs(bool refresh)
{
    QPointer<MobileLogsController> self(this);
    if (!_service) {
        co_await initLogService();
        if (!self)
            co_return;
        if (!_service) {
            _error = lt::kNoService;
            updateView();
            co_return;
        }
    }
    if (refresh) {
        // Outdates the loads still running; the number is bumped before this load takes its own
        // copy below.
        ++_generation;
        _offset = 0;
        _more = true;
        _rows.clear();
    }
    if (!_more)
        co_return;
    const int generation = _generation;
    setLoading(true);
    _error.reset();
    updateView();
    // Copied because _filter may change during the query; the page is then matched against the
    // filter it was fetched for.
    const Filter filter = _filter;
    try {
        const QList<local_store::SystemLog> page = co_await _service->queryLogs(filter.level, kPageSize, _offset);
        if (!self)
            co_return;
        // A newer first-page load owns the list now: this page belongs to an older filter.
        if (generation != _generation)
            co_return;
        const QString keyword = filter.keyword.value_or(QString());
        QList<local_store::SystemLog> kept;
        for (const auto &row : page)
            if (keyword.isEmpty() || logRowMatches(row, keyword))
                kept << row;
        _rows = refresh ? kept : _rows + kept;
        // Counts the rows fetched, not those kept: if 4 of 30 match, the offset still moves by 30,
        // or the next query would fetch rows again.
        _offset += int(page.size());
        // A short page is the last one. With exactly 60 rows, a third, empty page ends the list.
        _more = page.size() >= kPageSize;
    } catch (const std::exception &e) {
        // A superseded load leaves the error and the loading flag to the newer one.
        if (!self || generation != _generation)
            co_return;
        // Offset and more flag stay as they were, so the next loadMore asks for the same page
        // again.
        _error = lt::kLoadFailed + base::errorMessage(e);
    }
    setLoading(false);
    updateView();
}

QCoro::Task<void> MobileLogsController::loadMore()
{
    // A second load from the same offset would append the same rows twice.
    if (isLoading() || !_more)
        co_return;
    co_await loadLogs();
}

QCoro::Task<void> MobileLogsController::refresh()
{
    co_await loadLogs(true);
}

QCoro::Task<void> MobileLogsController::searchLogs(QString text)
{
    _filter = _filter.withKeyword(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    co_await loadLogs(true);
}

QCoro::Task<void> MobileLogsController::filterByLevel(std::optional<local_store::LogLevel> level)
{
    // No level resets the whole filter, the keyword included.
    if (!level) {
        co_await clearFilters();
        co_return;
    }
    _filter = _filter.withLevel(level);
    co_await loadLogs(true);
}

QCoro::Task<void> MobileLogsController::clearFilters()
{
    _filter = {};
    co_await loadLogs(true);
}

void MobileLogsController::showLogDetail(const local_store::SystemLog &row)
{
    if (detailOpener)
        detailOpener(row);
}

QCoro::Task<void> MobileLogsController::exportLogs()
{
    QPointer<MobileLogsController> self(this);
    // Taken before the dialog opens, so the export uses the level set at that time. The keyword
    // plays no part in it.
    const Filter filter = _filter;
    try {
        const auto path = co_await FileDialogService::saveFile(
            context(), lt::kExport, exportFileName(QDateTime::currentDateTime()),
            FileFilter{QStringLiteral("JSON"), {QStringLiteral("json")}});
        // No path means that the dialog was cancelled, which ends quietly.
        if (!self || !path)
            co_return;
        co_await logService().exportLogs(*path, filter.level);
        if (self)
            Toast::show(context(), lt::kExported);
    } catch (const std::exception &e) {
        if (self)
            Toast::show(context(), lt::kExportFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> MobileLogsController::confirmClearAllLogs()
{
    QPointer<MobileLogsController> self(this);
    if (!confirmClear)
        co_return;
    const std::optional<bool> yes = co_await confirmClear(context());
    // Compared with true, both none and false stop here.
    if (!self || yes != true || !mounted())
        co_return;
    co_await clearAllLogs();
}

QCoro::Task<void> MobileLogsController::clearAllLogs()
{
    QPointer<MobileLogsController> self(this);
    try {
        co_await logService().clearAllLogs();
        if (!self)
            co_return;
        // loadLogs keeps a load failure in _error instead of throwing, so the catch below reports
        // a failed clear, not a failed reload.
        co_await loadLogs(true);
        if (self)
            Toast::show(context(), lt::kCleared);
    } catch (const std::exception &e) {
        if (self)
            Toast::show(context(), lt::kClearFailed + base::errorMessage(e));
    }
}

} // namespace tavrio
