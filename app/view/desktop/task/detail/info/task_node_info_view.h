/*
 * Declares a view whose widgets are made once in build() and refreshed in place by rebuild(). The
 * accessors hand out those widgets without giving up ownership, and return null until build() has
 * run.
 */
#pragma once

#include "app/view/desktop/task/detail/info/task_node_info_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

// Only pointers to these types appear below, so users of this header need not include their
// definitions.
class QLabel;
class QSlider;
class QStackedWidget;

namespace tavrio {

class DesktopDialogHost;
class DesktopIconButton;
class DesktopTextBlock;
class TaskNodeMetricCard;
class TintChip;

// The band above the tabs: the selected item's name and four cards
// (difficulty with its slider, state, estimate with its dialog, actual time),
// or an empty state before an item is chosen.
class TaskNodeInfoView final : public ui_kit::MvcView<TaskNodeInfoController>
{
    Q_OBJECT

public:
    // The controller supplies the item and receives the edits; the view reads it again on each
    // rebuild().
    explicit TaskNodeInfoView(TaskNodeInfoController *controller, QWidget *parent = nullptr);

    static inline const QString kToggleTree = QStringLiteral("切换任务树");
    // The caption without an item. The hint to choose one then stands in the place of the item's
    // name.
    static inline const QString kCaptionEmpty = QStringLiteral("任务项详情");
    static inline const QString kCaption = QStringLiteral("当前任务项");
    static inline const QString kChooseHint = QStringLiteral("选择左侧任务项后查看详情");
    static inline const QString kEmptyTitle = QStringLiteral("未选择任务项");
    static inline const QString kEmptyHint = QStringLiteral("从左侧任务树选择一个任务项查看详情");
    // The four card titles follow. The difficulty title also names the slider for assistive tools.
    static inline const QString kDifficulty = QStringLiteral("难度");
    static inline const QString kState = QStringLiteral("状态");
    static inline const QString kEstimate = QStringLiteral("预估耗时");
    static inline const QString kActual = QStringLiteral("实际耗时");
    static inline const QString kEditEstimate = QStringLiteral("修改预估耗时");
    // The two texts of the state pill. An item without a completion value gets the second.
    static inline const QString kDone = QStringLiteral("已完成");
    static inline const QString kOpen = QStringLiteral("未完成");

    DesktopIconButton *toggleButton() const { return _toggle; }
    QLabel *captionLabel() const { return _caption; }
    DesktopTextBlock *nameText() const { return _name; }
    // True while the stack shows the empty page. It reads the stack, so it must not be called
    // before build().
    bool showsEmptyState() const;
    QSlider *difficultySlider() const { return _slider; }
    QLabel *difficultyNumber() const { return _number; }
    TintChip *stateBadge() const { return _state; }
    TaskNodeMetricCard *stateCard() const { return _stateCard; }
    QLabel *estimateValue() const { return _estimate; }
    // The label may hold a shortened text; its tooltip has the full one.
    QLabel *actualValue() const { return _actual; }
    DesktopIconButton *estimateButton() const { return _editEstimate; }
    // Opens the estimate dialog without waiting; the host is returned for tests.
    DesktopDialogHost *showEstimatedEditDialog();

protected:
    void build() override;
    // Safe to repeat: it creates no widgets and only overwrites texts, colours and the chosen
    // page.
    void rebuild() override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Both builders return a page without a parent, and the caller must put it into the stack,
    // which then owns it.
    QWidget *buildEmptyTaskNode();
    QWidget *buildCards();

    DesktopIconButton *_toggle = nullptr;
    QLabel *_caption = nullptr;
    DesktopTextBlock *_name = nullptr;
    // Holds exactly the two pages below, and one of them is current at a time.
    QStackedWidget *_stack = nullptr;
    QWidget *_empty = nullptr;
    QWidget *_cards = nullptr;
    QSlider *_slider = nullptr;
    QLabel *_number = nullptr;
    // Kept so that rebuild() can recolour the card together with the pill inside it.
    TaskNodeMetricCard *_stateCard = nullptr;
    TintChip *_state = nullptr;
    QLabel *_estimate = nullptr;
    QLabel *_actual = nullptr;
    DesktopIconButton *_editEstimate = nullptr;
};

} // namespace tavrio
