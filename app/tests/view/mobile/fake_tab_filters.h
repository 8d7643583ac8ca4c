#pragma once

#include "app/view/mobile/main/mobile_tab_filters.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace tavrio::test {

// A tab controller with the filters the drawer drives: toggles and days are
// recorded, jumpToTop scrolls the tab page's list back up.
class FakeTabFilters final : public ui_kit::MvcController, public MobileTabFilters
{
    Q_OBJECT

public:
    ui_kit::MvcController *notifier() override { return this; }
    QStringList tagNames() const override { return tags; }
    bool isSelectTag(const QString &tag) const override { return selected.contains(tag); }
    void toggleTag(const QString &tag) override
    {
        if (!selected.removeOne(tag))
            selected << tag;
        updateView();
    }
    std::map<QDate, int> heatMapData() const override { return days; }
    std::optional<QDate> selectDate() const override { return day; }
    void updateSelectDate(const QDate &d) override
    {
        day = day == d ? std::nullopt : std::optional<QDate>(d);
        updateView();
    }
    void jumpToTop() override
    {
        ++jumps;
        if (list)
            list->verticalScrollBar()->setValue(0);
    }
    std::optional<QString> allTotal() const override { return all; }
    std::optional<QString> weekTotal() const override { return week; }
    std::optional<QString> todayTotal() const override { return today; }
    std::optional<QString> todayTotalTime() const override { return todayTime; }
    bool showsTaskSubTab() const override { return taskTab && showTasks; }
    MobileTabFilters *taskController() override { return taskTab; }
    // Stands in for a new read of the counts: the next figure, when one is set.
    void refreshCounts() override
    {
        ++countRefreshes;
        if (nextAll)
            all = nextAll;
        updateView();
    }

    QStringList tags;
    QStringList selected;
    std::map<QDate, int> days;
    std::optional<QDate> day;
    std::optional<QString> all, week, today, todayTime;
    std::optional<QString> nextAll;
    int jumps = 0;
    int countRefreshes = 0;
    bool showTasks = false;
    FakeTabFilters *taskTab = nullptr;
    QPointer<QScrollArea> list;
};

// Installs fake notes (with a task sub-tab) and documents tabs, each page a
// long scrolling list; `notes()` and `docs()` are the controllers made last.
struct FakeTabs
{
    static void install();
    static FakeTabFilters *notes();
    static FakeTabFilters *docs();
};

} // namespace tavrio::test
