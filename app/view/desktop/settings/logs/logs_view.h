#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class LogLevelFilter;
class LogListItem;
class LogsController;

class LogsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    static constexpr int kWideWidth = 560;

    struct Texts
    {
        static inline const QString searchHint = QStringLiteral("搜索日志内容、模块...");
        static inline const QString expand = QStringLiteral("展开筛选");
        static inline const QString collapse = QStringLiteral("收起筛选");
        static inline const QString exportLogs = QStringLiteral("导出日志");
        static inline const QString clear = QStringLiteral("清空日志");
        static inline const QString clearFilter = QStringLiteral("清除筛选");
        static inline const QString loading = QStringLiteral("加载中...");
        static inline const QString empty = QStringLiteral("暂无日志记录");
        // The pane reads the space's log table, not the app's log file: said where it would look wrong.
        static inline const QString emptyHint = QStringLiteral(
            "这里列出本空间记录的同步、备份与 AI 日志；应用运行日志保存在日志文件夹中。");
        static inline const QString noMatch = QStringLiteral("没有匹配的日志");
        static inline const QString clearConditions = QStringLiteral("清除筛选条件");
        static inline const QString loadMore = QStringLiteral("加载更多");
    };

    LogsView(LogsController *controller, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return _search; }
    DesktopIconButton *filterButton() const { return _filterToggle; }
    DesktopIconButton *exportButton() const { return _export; }
    DesktopIconButton *clearButton() const { return _clear; }
    LogLevelFilter *levelFilter() const { return _levelFilter; }
    QLabel *countLabel() const { return _count; }
    QPushButton *clearFilterButton() const { return _clearFilter; }
    QWidget *columnHeader() const { return _header; }
    const std::vector<LogListItem *> &rows() const { return _rows; }
    QWidget *emptyState() const { return _empty; }
    QPushButton *loadMoreButton() const { return _loadMore; }
    QScrollArea *scrollArea() const { return _scroll; }
    bool isWide() const;

protected:
    void build() override;
    void refresh() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    LogsController *controller() const;
    void rebuildBody();

    QLineEdit *_search = nullptr;
    DesktopIconButton *_filterToggle = nullptr;
    DesktopIconButton *_export = nullptr;
    DesktopIconButton *_clear = nullptr;
    QScrollArea *_scroll = nullptr;
    QVBoxLayout *_body = nullptr;
    LogLevelFilter *_levelFilter = nullptr;
    QLabel *_count = nullptr;
    QPushButton *_clearFilter = nullptr;
    QWidget *_header = nullptr;
    std::vector<LogListItem *> _rows;
    QWidget *_empty = nullptr;
    QPushButton *_loadMore = nullptr;
    bool _builtWide = false;
};

} // namespace tavrio
