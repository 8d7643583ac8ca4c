#pragma once

#include <QDate>
#include <QStringList>

#include <map>
#include <optional>

namespace ui_kit {
class MvcController;
}

namespace tavrio {

// What the main screen and its drawer use of a tab's controller: the tag and
// day filters, the counts, the heat map and scrolling to the top. The notes,
// documents and tasks controllers implement it.
class MobileTabFilters
{
public:
    virtual ~MobileTabFilters() = default;

    // The controller whose `changed` tells the drawer to rebuild.
    virtual ui_kit::MvcController *notifier() = 0;

    virtual QStringList tagNames() const = 0;
    virtual bool isSelectTag(const QString &tag) const = 0;
    // Removes the tag from the selection when present, else appends it; reloads.
    virtual void toggleTag(const QString &tag) = 0;

    virtual std::map<QDate, int> heatMapData() const = 0;
    virtual std::optional<QDate> selectDate() const = 0;
    // Clears the day when it is the selected one, else selects it; reloads.
    virtual void updateSelectDate(const QDate &day) = 0;

    virtual void jumpToTop() = 0;

    // Counts as texts; none before loading.
    virtual std::optional<QString> allTotal() const { return std::nullopt; }
    virtual std::optional<QString> weekTotal() const { return std::nullopt; }
    virtual std::optional<QString> todayTotal() const { return std::nullopt; }
    virtual std::optional<QString> todayTotalTime() const { return std::nullopt; }
    virtual QString tagTotal() const { return QString::number(tagNames().size()); }
    // Reads the counts and the heat map again after a write elsewhere; the list stays as it is.
    virtual void refreshCounts() {}

    // The notes tab: whether its task sub-tab shows, and that sub-tab's controller.
    virtual bool showsTaskSubTab() const { return false; }
    virtual MobileTabFilters *taskController() { return nullptr; }
};

} // namespace tavrio
