/*
 * Declares the edit dialog and the two ways to open it. createHost() returns a host and reports
 * the stored task through a callback, while show() wraps the same host in a coroutine and returns
 * the task as an optional. The view keeps plain pointers to its controller and fields, which the
 * accessors expose without giving up ownership.
 */
#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "cloud_client/src/protocol/task_records.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QPushButton;

namespace tavrio {

// Forward declarations are enough here, as the class holds and returns these types by pointer.
class DesktopDialogHost;
class TaskDifficultyBox;
class TaskEstimateFields;
class TaskFlagTile;
class TaskTagRow;
class TaskTextField;
class ZoltTaskEditController;

// "编辑任务": name, tags, the two flags, description, difficulty and estimate
// of one task; "提交" stores them and closes.
class ZoltTaskEditView final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    // The texts are public constants, so code outside the view can compare against the same
    // strings that the form shows.
    static inline const QString kTitle = QStringLiteral("编辑任务");
    static inline const QString kNameLabel = QStringLiteral("任务名称");
    static inline const QString kNameHint = QStringLiteral("输入任务名称");
    static inline const QString kTags = QStringLiteral("标签");
    static inline const QString kDescriptionLabel = QStringLiteral("任务描述");
    static inline const QString kDescriptionHint = QStringLiteral("补充任务描述");
    static inline const QString kDifficulty = QStringLiteral("难度等级");
    static inline const QString kEstimate = QStringLiteral("预计时间");
    static inline const QString kEstimateHint = QStringLiteral("时长");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kSubmit = QStringLiteral("提交");
    // Width handed to the dialog frame; no height is set with it.
    static constexpr int kWidth = 520;

    // Takes the controller over.
    explicit ZoltTaskEditView(ZoltTaskEditController *controller, QWidget *parent = nullptr);

    // Valid as long as the view: the constructor makes the controller its child.
    ZoltTaskEditController *controller() const { return _controller; }
    TaskTextField *nameField() const { return _name; }
    TaskTextField *descriptionField() const { return _description; }
    TaskTagRow *tagRow() const { return _tags; }
    TaskFlagTile *urgentTile() const { return _urgent; }
    TaskFlagTile *importantTile() const { return _important; }
    TaskDifficultyBox *difficultyBox() const { return _difficulty; }
    TaskEstimateFields *estimateFields() const { return _estimate; }
    // createHost() connects this button to the host's dismiss; the view itself gives it no action.
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *submitButton() const { return _submit; }

    // The dialog over a new controller for `task`, in a host that ends with
    // true once the task is stored.
    static DesktopDialogHost *createHost(QWidget *context, cloud_client::ZoltTask task,
                                         std::function<void(const cloud_client::ZoltTask &)> onStored = {});
    // Opens it and completes when it closes: the stored task, or none.
    static QCoro::Task<std::optional<cloud_client::ZoltTask>> show(QWidget *context, cloud_client::ZoltTask task);

private:
    // Defined in the .cpp. The incomplete type is enough to declare a constructor that takes it by
    // value.
    struct Parts;
    ZoltTaskEditView(ZoltTaskEditController *controller, Parts parts, QWidget *parent);
    // Runs once during construction and again at each changed signal.
    void sync();

    ZoltTaskEditController *_controller;
    TaskTextField *_name = nullptr;
    TaskTextField *_description = nullptr;
    TaskTagRow *_tags = nullptr;
    TaskFlagTile *_urgent = nullptr;
    TaskFlagTile *_important = nullptr;
    TaskDifficultyBox *_difficulty = nullptr;
    TaskEstimateFields *_estimate = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_submit = nullptr;
};

} // namespace tavrio
