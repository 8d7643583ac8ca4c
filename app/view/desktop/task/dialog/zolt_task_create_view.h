/*
 * Declares the create-task dialog, which can be used at two levels. show opens it and gives back
 * the result, while createHost returns the host for callers that bring their own controller or
 * callback. The view reads and writes the form values through its controller, and the accessors
 * expose the child widgets it built in its constructor.
 */
#pragma once

#include "cloud_client/src/protocol/task_records.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace tavrio {

class DesktopDialogHost;
class TaskDifficultyBox;
class TaskEstimateFields;
class TaskFlagSwitch;
class TaskTagRow;
class TaskTextField;
class ZoltTaskCreateController;

// "创建任务": a plain 400-wide dialog with the seven values of a new task;
// "创建" stores it and closes, "取消" closes without storing.
class ZoltTaskCreateView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("创建任务");
    static inline const QString kNameLabel = QStringLiteral("任务名称");
    static inline const QString kDescriptionLabel = QStringLiteral("任务描述");
    static inline const QString kDifficulty = QStringLiteral("难度等级");
    static inline const QString kEstimate = QStringLiteral("预估时间");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kCreate = QStringLiteral("创建");
    static constexpr int kWidth = 400;

    // Takes the controller over; a subclass of the controller may replace submit.
    explicit ZoltTaskCreateView(ZoltTaskCreateController *controller, QWidget *parent = nullptr);

    ZoltTaskCreateController *controller() const { return _controller; }
    QLabel *titleLabel() const { return _title; }
    // Built with one line, so its lineEdit is set and its textArea is null.
    TaskTextField *nameField() const { return _name; }
    // Built with two lines, so its textArea is set and its lineEdit is null.
    TaskTextField *descriptionField() const { return _description; }
    TaskTagRow *tagRow() const { return _tags; }
    TaskFlagSwitch *urgentSwitch() const { return _urgent; }
    TaskFlagSwitch *importantSwitch() const { return _important; }
    QLabel *urgentLabel() const { return _urgentLabel; }
    QLabel *importantLabel() const { return _importantLabel; }
    TaskDifficultyBox *difficultyBox() const { return _difficulty; }
    TaskEstimateFields *estimateFields() const { return _estimate; }
    QPushButton *cancelButton() const { return _cancel; }
    // A click only starts the submit. The dialog closes later, on the controller's submitted
    // signal, and stays open if the estimate does not parse or storing fails.
    QPushButton *createButton() const { return _create; }

    // onCreated may be empty; otherwise it receives the stored task just before the host closes.
    static DesktopDialogHost *createHost(QWidget *context, ZoltTaskCreateController *controller = nullptr,
                                         std::function<void(const cloud_client::ZoltTask &)> onCreated = {});
    // Opens the dialog and completes when it closes: the created task, or none.
    static QCoro::Task<std::optional<cloud_client::ZoltTask>> show(QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    // A child of this view since the constructor, so closing the dialog can destroy it while a
    // submit is still waiting.
    ZoltTaskCreateController *_controller;
    QLabel *_title;
    TaskTextField *_name;
    TaskTextField *_description;
    TaskTagRow *_tags;
    TaskFlagSwitch *_urgent;
    TaskFlagSwitch *_important;
    QLabel *_urgentLabel;
    QLabel *_importantLabel;
    TaskDifficultyBox *_difficulty;
    TaskEstimateFields *_estimate;
    QPushButton *_cancel;
    QPushButton *_create;
};

} // namespace tavrio
