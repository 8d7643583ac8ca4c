/*
 * Declares a page whose state falls into two groups: widgets made once by build() and refreshed by
 * rebuild(), and one chart that is exchanged with the period. The accessors expose inner widgets
 * that stay owned by the page's widget tree. Members that exist once per tab are lists, in the
 * order the tabs were built.
 */
#pragma once

#include <QPointer>
#include <QVBoxLayout>

#include "app/view/desktop/task/statistic/task_statistic_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class StatisticChartView;

// Tracked time and completed counts of one year on two tabs, under one year selector.
class TaskStatisticPage final : public ui_kit::MvcView<TaskStatisticController>
{
    Q_OBJECT

public:
    explicit TaskStatisticPage(TaskStatisticController *controller, QWidget *parent = nullptr);

    struct Tile
    {
        QLabel *label = nullptr;
        QLabel *value = nullptr;
    };
    QStackedWidget *tabs() const { return _tabs; }
    QList<QPushButton *> tabButtons() const { return _tabButtons; }
    QComboBox *yearBox() const { return _year; }
    QComboBox *durationPeriodBox() const { return _durationPeriod; }
    QComboBox *taskCountPeriodBox() const { return _taskPeriod; }
    QComboBox *itemCountPeriodBox() const { return _itemPeriod; }
    // tab and index are not checked: tab is 0 or 1, index 0 to 2. Tab 1 with index 2 gives 1 * 3 +
    // 2 = 5, the last tile.
    Tile tile(int tab, int index) const { return _tiles[tab * 3 + index]; }
    // Null until a first period is placed and again for a period without a chart. The pointer goes
    // stale when the period changes, so read it anew.
    StatisticChartView *durationChart() const { return _durationChart; }
    QList<StatisticChartView *> charts() const;

    static inline const QString kTitle = QStringLiteral("任务统计");
    static inline const QString kSubtitle = QStringLiteral("按年度查看任务耗时、任务数量与任务项变化");

    // The content's left and right margin of the tab shown first.
    int sideMargin() const
    {
        return _columns.isEmpty() || !_columns.first() ? 0 : _columns.first()->contentsMargins().left();
    }

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildTab(int tab);
    QWidget *toolbar(QWidget *parent);
    QWidget *tileWidget(QRgb colour, const QString &icon, Tile *tile, QWidget *parent);
    QWidget *section(QRgb colour, const QString &icon, const QString &title, QWidget *body, QWidget *trailing,
                     QWidget *parent);
    QComboBox *periodBox(QWidget *parent);
    void placeDurationChart();
    void updateSideMargins();

    QStackedWidget *_tabs = nullptr;
    QList<QPushButton *> _tabButtons;
    QList<QComboBox *> _yearBoxes;
    // The first tab's box; the other one is reachable through _yearBoxes.
    QComboBox *_year = nullptr;
    QComboBox *_durationPeriod = nullptr;
    QComboBox *_taskPeriod = nullptr;
    QComboBox *_itemPeriod = nullptr;
    Tile _tiles[6];
    QWidget *_durationHost = nullptr;
    StatisticChartView *_durationChart = nullptr;
    // The period last handled by placeDurationChart(), even if no chart came of it.
    QString _durationShown;
    QList<StatisticChartView *> _fixedCharts;
    bool _built = false;
    QList<QPointer<QVBoxLayout>> _columns;
};

} // namespace tavrio
