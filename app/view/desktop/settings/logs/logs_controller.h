#pragma once

#include "app/view/desktop/settings/logs/models/log_filter_state.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

namespace tavrio {

class LogServiceImpl;

// 日志: the current space's system log, newest first, a page at a time.
class LogsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 50;
    static inline const QString kNoService = QStringLiteral("日志服务未初始化");
    static inline const QString kExportTitle = QStringLiteral("导出日志");
    static inline const QString kExported = QStringLiteral("日志导出成功");
    static inline const QString kExportFailed = QStringLiteral("日志导出失败: ");
    static inline const QString kClearTitle = QStringLiteral("确认清空");
    static inline const QString kClearQuestion = QStringLiteral("确定要清空所有日志吗？此操作不可撤销。");
    static inline const QString kCleared = QStringLiteral("日志已清空");
    static inline const QString kClearFailed = QStringLiteral("清空失败: ");

    using SettingsPaneController::SettingsPaneController;

    // "tavrio_logs_yyyyMMdd_HHmmss.json" for the given local time.
    static QString exportFileName(const QDateTime &when);

    // Throws base::Error(kNoService) while no space's service is known.
    LogServiceImpl &logService() const;
    const QList<local_store::SystemLog> &logs() const { return _logs; }
    const LogFilterState &filterState() const { return _filter; }
    bool isFilterExpanded() const { return _filterExpanded; }
    int currentOffset() const { return _offset; }
    bool hasMore() const { return _hasMore; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> loadMore();
    QCoro::Task<void> searchLogs(QString text);
    QCoro::Task<void> filterByLevel(std::optional<local_store::LogLevel> level);
    QCoro::Task<void> clearFilters();
    void toggleFilterExpanded();
    void showLogDetail(const local_store::SystemLog &row);
    QCoro::Task<void> exportLogs();
    // Asks first; deletes only on yes while the pane is still shown.
    QCoro::Task<void> confirmClearAllLogs();
    QCoro::Task<void> clearAllLogs();

private:
    QCoro::Task<void> initLogService();
    QCoro::Task<void> loadLogs(bool refresh = false);

    LogServiceImpl *_service = nullptr;
    QList<local_store::SystemLog> _logs;
    LogFilterState _filter;
    bool _filterExpanded = false;
    int _offset = 0;
    bool _hasMore = true;
    // A reload bumps it; loads that finish under an older value are dropped.
    int _generation = 0;
};

} // namespace tavrio
