#include "app/view/desktop/settings/logs/logs_controller.h"

#include "app/service/log/log_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/settings/logs/widgets/log_detail_dialog.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/error.h"

#include <QDebug>
#include <QPointer>

namespace tavrio {

namespace {

bool matches(const local_store::SystemLog &row, const QString &needle)
{
    const auto has = [&](const QString &text) { return text.contains(needle, Qt::CaseInsensitive); };
    return has(row.message) || (row.module && has(*row.module)) || (row.stackTrace && has(*row.stackTrace));
}

} // namespace

QString LogsController::exportFileName(const QDateTime &when)
{
    return QStringLiteral("tavrio_logs_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".json");
}

LogServiceImpl &LogsController::logService() const
{
    if (!_service)
        throw base::Error(kNoService);
    return *_service;
}

void LogsController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    initLogService();
    loadLogs();
}

void LogsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<LogsController *>(old);
    if (!previous)
        return;
    _service = previous->_service;
    _logs = previous->_logs;
    _filter = previous->_filter;
    _offset = previous->_offset;
    _hasMore = previous->_hasMore;
    _filterExpanded = previous->_filterExpanded;
}

QCoro::Task<void> LogsController::initLogService()
{
    QPointer<LogsController> self(this);
    try {
        const auto space = co_await SpaceConfigService::instance().getCurrentSpace();
        if (self && space && space->uuid && !space->uuid->isEmpty())
            _service = &LogServiceImpl::getInstance(*space->uuid);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("日志服务初始化失败: ") + base::errorMessage(e);
    }
}

QCoro::Task<void> LogsController::loadLogs(bool refresh)
{
    QPointer<LogsController> self(this);
    if (!_service) {
        co_await initLogService();
        if (!self || !_service)
            co_return;
    }
    if (refresh) {
        ++_generation;
        _offset = 0;
        _hasMore = true;
        _logs.clear();
    }
    if (!_hasMore)
        co_return;
    const int generation = _generation;
    const LogFilterState filter = _filter;
    setLoading(true);
    updateView();
    try {
        const QList<local_store::SystemLog> page = co_await _service->queryLogs(filter.level, kPageSize, _offset);
        if (!self)
            co_return;
        if (generation == _generation) {
            const QString needle = filter.keyword.value_or(QString());
            for (const auto &row : page) {
                if (needle.isEmpty() || matches(row, needle))
                    _logs.append(row);
            }
            _offset += int(page.size());
            _hasMore = page.size() >= kPageSize;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << QStringLiteral("加载日志失败: ") + base::errorMessage(e);
    }
    if (generation == _generation)
        setLoading(false);
    updateView();
}

QCoro::Task<void> LogsController::loadMore()
{
    if (isLoading() || !_hasMore)
        co_return;
    co_await loadLogs();
}

QCoro::Task<void> LogsController::searchLogs(QString text)
{
    _filter = _filter.withKeyword(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    co_await loadLogs(true);
}

QCoro::Task<void> LogsController::filterByLevel(std::optional<local_store::LogLevel> level)
{
    if (!level) {
        co_await clearFilters();
        co_return;
    }
    _filter = _filter.withLevel(level);
    co_await loadLogs(true);
}

QCoro::Task<void> LogsController::clearFilters()
{
    _filter = {};
    co_await loadLogs(true);
}

void LogsController::toggleFilterExpanded()
{
    _filterExpanded = !_filterExpanded;
    updateView();
}

void LogsController::showLogDetail(const local_store::SystemLog &row)
{
    LogDetailDialog::show(context(), row);
}

QCoro::Task<void> LogsController::exportLogs()
{
    QPointer<LogsController> self(this);
    const LogFilterState filter = _filter;
    const auto path = co_await FileDialogService::saveFile(context(), kExportTitle,
                                                          exportFileName(QDateTime::currentDateTime()),
                                                          FileFilter{QStringLiteral("JSON"), {QStringLiteral("json")}});
    if (!self || !path)
        co_return;
    try {
        co_await logService().exportLogs(*path, filter.level);
        if (self)
            Toast::show(context(), kExported);
    } catch (const std::exception &e) {
        if (self)
            Toast::show(context(), kExportFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> LogsController::confirmClearAllLogs()
{
    QPointer<LogsController> self(this);
    const auto yes = co_await DesktopConfirmDialog::show(context(), kClearTitle, kClearQuestion, kClearTitle,
                                                         QStringLiteral("取消"), true);
    if (!self || yes != true || !mounted())
        co_return;
    co_await clearAllLogs();
}

QCoro::Task<void> LogsController::clearAllLogs()
{
    QPointer<LogsController> self(this);
    try {
        co_await logService().clearAllLogs();
        if (!self)
            co_return;
        co_await loadLogs(true);
        if (self)
            Toast::show(context(), kCleared);
    } catch (const std::exception &e) {
        if (self)
            Toast::show(context(), kClearFailed + base::errorMessage(e));
    }
}

} // namespace tavrio
