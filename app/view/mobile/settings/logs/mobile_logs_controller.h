#pragma once

#include "app/view/desktop/settings/logs/models/log_filter_state.h"
#include "local_store/src/models/system_log.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

class LogServiceImpl;

// The mobile log viewer's state: the current space's log rows, newest first,
// 30 a time, narrowed by a level (in the query) and a keyword (on each
// fetched page). A first-page load supersedes every load before it: only the
// newest one's rows, offset and more flag land.
class MobileLogsController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 30;
    using Filter = LogFilterState;

    explicit MobileLogsController(QObject *parent = nullptr);
    ~MobileLogsController() override;

    static QString exportFileName(const QDateTime &when);

    // Throws base::Error("日志服务未初始化") while there is none.
    LogServiceImpl &logService() const;
    const std::optional<QString> &spaceId() const { return _spaceId; }
    const QList<local_store::SystemLog> &rows() const { return _rows; }
    const Filter &filter() const { return _filter; }
    const std::optional<QString> &error() const { return _error; }
    int offset() const { return _offset; }
    bool hasMore() const { return _more; }

    QCoro::Task<void> loadMore();
    QCoro::Task<void> refresh();
    QCoro::Task<void> searchLogs(QString text);
    QCoro::Task<void> filterByLevel(std::optional<local_store::LogLevel> level);
    QCoro::Task<void> clearFilters();
    void showLogDetail(const local_store::SystemLog &row);
    QCoro::Task<void> exportLogs();
    // Asks first; only a yes while the page is still shown clears.
    QCoro::Task<void> confirmClearAllLogs();
    QCoro::Task<void> clearAllLogs();

    // How a row's detail page is shown; the view installs it.
    std::function<void(const local_store::SystemLog &)> detailOpener;
    // The clear confirmation; tests answer it.
    std::function<QCoro::Task<std::optional<bool>>(QWidget *context)> confirmClear;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

private:
    QCoro::Task<void> initLogService();
    QCoro::Task<void> loadLogs(bool refresh = false);

    LogServiceImpl *_service = nullptr;
    std::optional<QString> _spaceId;
    QList<local_store::SystemLog> _rows;
    Filter _filter;
    std::optional<QString> _error;
    int _offset = 0;
    bool _more = true;
    // Bumped by each first-page load; a load that ends under an older value lands nothing.
    int _generation = 0;
};

} // namespace tavrio
