#pragma once

#include "app/view/desktop/task/detail/info/task_info_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>
#include <vector>

class QLabel;

namespace ui_kit {
struct DropMenu;
}

namespace tavrio {

class DesktopIconButton;
class DesktopPressable;
class DesktopTextBlock;
class FilterChip;
class TintChip;
class WrapLayout;

// The task at a glance above the item tree: its name with a menu, the chips
// of difficulty, quadrant and tags, its creation time and estimate, and a
// foot with the used time, today's time and the completion badge.
class TaskInfoPage final : public ui_kit::MvcView<TaskInfoController>
{
    Q_OBJECT

public:
    explicit TaskInfoPage(TaskInfoController *controller, QWidget *parent = nullptr);

    static inline const QString kMenuName = QStringLiteral("任务操作");
    static inline const QString kEdit = QStringLiteral("编辑任务");
    static inline const QString kMarkDone = QStringLiteral("标记已完成");
    static inline const QString kMarkOpen = QStringLiteral("标记未完成");
    static inline const QString kDone = QStringLiteral("已完成");
    static inline const QString kOpen = QStringLiteral("未完成");
    static inline const QString kSearchType = QStringLiteral("任务");

    DesktopTextBlock *titleText() const { return _title; }
    DesktopIconButton *menuButton() const { return _menu; }
    TintChip *difficultyChip() const { return _difficulty; }
    TintChip *quadrantChip() const { return _quadrant; }
    QList<FilterChip *> tagChips() const { return _tags; }
    DesktopPressable *createdButton() const { return _created; }
    QLabel *estimateLabel() const { return _estimate; }
    QLabel *usedLabel() const { return _used; }
    QLabel *todayLabel() const { return _today; }
    TintChip *stateBadge() const { return _state; }
    // The menu's entries for the shown task, in order.
    std::vector<ui_kit::DropMenu> menuEntries();

protected:
    void build() override;
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showMenu();
    void openTag(const QString &tag);
    void openCreationDay();

    DesktopTextBlock *_title = nullptr;
    DesktopIconButton *_menu = nullptr;
    WrapLayout *_chipRow = nullptr;
    TintChip *_difficulty = nullptr;
    TintChip *_quadrant = nullptr;
    QList<FilterChip *> _tags;
    DesktopPressable *_created = nullptr;
    QLabel *_estimate = nullptr;
    QLabel *_used = nullptr;
    QLabel *_today = nullptr;
    TintChip *_state = nullptr;
};

} // namespace tavrio
