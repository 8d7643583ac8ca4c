#pragma once

#include "app/view/mobile/ai/todo_detail/todo_detail_page_controller.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <map>
#include <memory>

namespace tavrio {

class MarkdownViewerController;
class MobileNoteFab;

// "/mobile/ai/todo-detail": one todo topic with its items, its progress,
// status menu, deletion and the editing of its title and description.
class TodoDetailPage final : public ui_kit::MvcView<TodoDetailPageController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("待办任务");
    static inline const QString kEditTitle = QStringLiteral("编辑待办任务");
    static inline const QString kStatusMenu = QStringLiteral("更改状态");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kTitleHint = QStringLiteral("标题");
    static inline const QString kDescriptionHint = QStringLiteral("描述（可选）");
    static inline const QString kNoTasks = QStringLiteral("暂无任务项");
    static inline const QString kAddTask = QStringLiteral("添加任务");
    static inline const QString kPickerTitle = QStringLiteral("修改状态");
    // The leading space is part of the text, as it is appended directly to the figure.
    static inline const QString kDone = QStringLiteral(" 已完成");

    explicit TodoDetailPage(TodoDetailPageController *controller, QWidget *parent = nullptr);
    ~TodoDetailPage() override;

    MobileSettingsScaffold *scaffold() const { return _scaffold; }
    // Null until edit mode has first built the field, and null again once the scaffold that held
    // it is destroyed. The description field behaves the same.
    QLineEdit *titleField() const { return _titleField; }
    QPlainTextEdit *descriptionField() const { return _descriptionField; }
    MobileNoteFab *addButton() const { return _fab; }

    // The topic's age: "刚刚创建", minutes, hours, days within a week, else month/day.
    static QString _formatTime(const QDateTime &createTime);

    QCoro::Task<void> _showAddTaskDialog();
    QCoro::Task<void> _showDeleteConfirm();
    QCoro::Task<void> _showItemStatusPicker(TodoItemData item);
    // Opens the menu at the given widget and returns without waiting for a choice.
    void _showStatusMenu(QWidget *anchor);

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QWidget *> _buildActions();
    QWidget *_buildContent();
    QWidget *_buildTaskList();
    QWidget *_buildNoTasks();
    QWidget *_buildEmptyState();
    QWidget *_buildProgress();
    std::shared_ptr<MarkdownViewerController> _viewerFor(const TodoItemData &item);
    void _placeFab();

    // A rebuild replaces these widgets, so they are held by QPointers, which turn null instead of
    // dangling.
    QPointer<MobileSettingsScaffold> _scaffold;
    QPointer<QLineEdit> _titleField;
    QPointer<QPlainTextEdit> _descriptionField;
    // A child of the page, made once in build() and kept through rebuilds. Null means that build()
    // has not run yet.
    MobileNoteFab *_fab = nullptr;
    // Ids of the rows that were open in the last task list built, not what the controller holds
    // now; the difference decides which arrows turn.
    QSet<QString> _shownExpanded;
    // Keyed by item id and replaced with each task list, so only viewers of open rows stay.
    // Ownership is shared with the rows that show them.
    std::map<QString, std::shared_ptr<MarkdownViewerController>> _viewers;
};

} // namespace tavrio
