#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"
#include "app/view/mobile/task/detail/task_item_draft.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tavrio {

class BottomSheetHost;
class MobileFilledButton;
class MobileIconButton;
class MobileText;
class TaskItemFieldFrame;

// "新增任务项" / "新增子任务项": the sheet in which a new task item's title and
// description are entered. It only collects and checks them; the caller
// creates the item.
class TaskItemCreateSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMaxShare = 0.76;
    static constexpr int kMaxHeight = 560;

    explicit TaskItemCreateSheet(TaskTreeNodePtr parent, QWidget *widgetParent = nullptr);

    MobileText *titleText() const { return _title; }
    MobileText *contextText() const { return _context; }
    // The parent summary, none for a root item.
    QWidget *parentSummary() const { return _summary; }
    QLineEdit *titleInput() const { return _titleInput; }
    QPlainTextEdit *descriptionInput() const { return _description; }
    TaskItemFieldFrame *titleFrame() const { return _titleFrame; }
    // The validation message under the title field; empty while it passes.
    QString errorText() const;
    MobileFilledButton *submitButton() const { return _submit; }
    MobileIconButton *closeButton() const { return _close; }

    // Checks the title; when it passes, answers the draft (title trimmed).
    void submit();

    // The height the whole content wants at `width`.
    int contentHeight(int width) const;
    // The sheet's height in a window `windowHeight` high for its content height.
    static int sheetHeight(int contentHeight, int windowHeight);

    static BottomSheetHost *createHost(QWidget *context, TaskItemCreateSheet *sheet);
    static QCoro::Task<std::optional<TaskItemDraft>> show(QWidget *context, TaskTreeNodePtr parent);

Q_SIGNALS:
    void submitted(const QString &title, const QString &description);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TaskTreeNodePtr _parent;
    QWidget *_form;
    MobileText *_title;
    MobileText *_context;
    QWidget *_summary = nullptr;
    QLineEdit *_titleInput;
    TaskItemFieldFrame *_titleFrame;
    QLabel *_error;
    QPlainTextEdit *_description;
    MobileFilledButton *_submit;
    MobileIconButton *_close;
};

} // namespace tavrio
