#pragma once

#include "agent/src/persistence/entities/skill_entity.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QPlainTextEdit;

namespace tavrio {

class MobileFilledButton;
class MobileIconBox;
class MobileSkillPathField;
class MobileSpinner;
class MobileText;

namespace mobile {
class EmployeeSkillController;
}

// "/mobile/ai/employee/detail/skill-edit": adds a folder skill to an employee
// or edits one of its skills, through the skills tab's controller, which it
// keeps alive once the detail page that handed it over has gone.
class MobileEmployeeSkillEditPage final : public QWidget
{
    Q_OBJECT

public:
    MobileEmployeeSkillEditPage(std::optional<agent::AiEmployeeSkillEntity> skill, QString skillType,
                                mobile::EmployeeSkillController *controller, QWidget *parent = nullptr);
    ~MobileEmployeeSkillEditPage() override;

    bool isEdit() const { return _skill.has_value(); }
    QString skillType() const;
    QString pageTitle() const;
    bool isTesting() const { return _testing; }
    bool isTested() const { return _tested; }
    bool isValid() const { return _valid; }
    bool isSaving() const { return _saving; }

    MobileSkillPathField *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    MobileSkillPathField *folderField() const { return _folder; }
    MobileFilledButton *browseButton() const { return _browse; }
    MobileFilledButton *saveButton() const { return _saveButton; }
    QString folderLine() const;

    QCoro::Task<void> browse();
    // The two browse outcomes, also reached by tests without the pickers.
    QCoro::Task<void> useFolder(QString path);
    QCoro::Task<void> useArchive(QString archivePath);
    QCoro::Task<void> save();

private:
    void showState();
    QCoro::Task<void> nameFromEntryFile(QString path);
    void closePage();

    std::optional<agent::AiEmployeeSkillEntity> _skill;
    QString _skillType;
    QPointer<mobile::EmployeeSkillController> _controller;
    bool _saving = false;
    bool _testing = false;
    bool _tested = false;
    bool _valid = false;
    MobileSkillPathField *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    MobileSkillPathField *_folder = nullptr;
    MobileFilledButton *_browse = nullptr;
    MobileSpinner *_testSpinner = nullptr;
    MobileIconBox *_mark = nullptr;
    MobileText *_line = nullptr;
    MobileFilledButton *_saveButton = nullptr;
    MobileSpinner *_spinner = nullptr;
};

} // namespace tavrio
