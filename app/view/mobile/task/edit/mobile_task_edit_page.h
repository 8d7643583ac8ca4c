#pragma once

#include "app/view/mobile/task/edit/mobile_task_edit_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace tavrio {

class MobileFilledButton;
class MobileIconButton;
class MobileText;
class SettingsSwitch;
class TaskEditField;
class TaskEditSwitchTile;

// The full page "编辑任务" over one task; it ends with `closed(true)` only
// after a save.
class MobileTaskEditPage final : public ui_kit::MvcView<MobileTaskEditController>
{
    Q_OBJECT

public:
    explicit MobileTaskEditPage(MobileTaskEditController *controller, QWidget *parent = nullptr);

    // Pushes the page for `task` over the window of `context`; true when it saved.
    static QCoro::Task<bool> open(QWidget *context, cloud_client::ZoltTask task);

    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLineEdit *estimateField() const { return _estimate; }
    QComboBox *unitBox() const { return _unit; }
    QComboBox *difficultyBox() const { return _difficulty; }
    SettingsSwitch *urgentSwitch() const;
    SettingsSwitch *importantSwitch() const;
    TaskEditSwitchTile *urgentTile() const { return _urgent; }
    // The name's field, outlined in the error colour while the name is blank.
    TaskEditField *nameFrame() const { return _nameFrame; }
    MobileText *nameError() const { return _nameError; }
    MobileIconButton *tagButton() const { return _tagButton; }
    QList<QWidget *> tagPills() const { return _pills; }
    // Right of the tag button: the pills, or the hint that opens the tag sheet wherever tapped.
    QWidget *tagArea() const { return _tagArea; }
    MobileFilledButton *saveButton() const { return _save; }
    MobileFilledButton *cancelButton() const { return _cancel; }

    QCoro::Task<void> save();
    QCoro::Task<void> showTagSheet();
    void finish(bool saved);

Q_SIGNALS:
    void closed(bool saved);

protected:
    void build() override;
    void rebuild() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *labeledField(const QString &label, QWidget *field);
    void rebuildTags();

    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_estimate = nullptr;
    QComboBox *_unit = nullptr;
    QComboBox *_difficulty = nullptr;
    TaskEditSwitchTile *_urgent = nullptr;
    TaskEditSwitchTile *_important = nullptr;
    TaskEditField *_nameFrame = nullptr;
    MobileText *_nameError = nullptr;
    MobileIconButton *_tagButton = nullptr;
    QWidget *_tagArea = nullptr;
    QVBoxLayout *_tagRows = nullptr;
    QList<QWidget *> _pills;
    MobileFilledButton *_save = nullptr;
    MobileFilledButton *_cancel = nullptr;
    QWidget *_bar = nullptr;
    bool _finished = false;
};

} // namespace tavrio
