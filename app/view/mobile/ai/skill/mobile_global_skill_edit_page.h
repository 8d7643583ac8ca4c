#pragma once

#include "agent/src/persistence/entities/skill_entity.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tavrio {

class MobileFilledButton;
class MobileSkillListController;
class MobileSkillPathField;
class MobileSpinner;

// "/mobile/ai/skill/edit": adds a Folder skill to the global library or edits
// one, through the library page's controller. The name comes from the picked
// folder or archive; the folder is not tested for SKILL.md.
class MobileGlobalSkillEditPage final : public QWidget
{
    Q_OBJECT

public:
    // With `ownsController` the page keeps the controller alive (the route
    // hands over the controller of a list page that is going away); without
    // a controller it makes its own, which takes the library on first use.
    MobileGlobalSkillEditPage(bool isEdit, std::optional<agent::GlobalSkillEntity> skill,
                              MobileSkillListController *controller, bool ownsController = false,
                              QWidget *parent = nullptr);

    QString pageTitle() const;
    bool isSaving() const { return _saving; }
    MobileSkillListController *controller() const { return _controller; }
    MobileSkillPathField *nameField() const { return _name; }
    MobileSkillPathField *folderField() const { return _folder; }
    MobileFilledButton *sourceButton() const { return _source; }
    MobileFilledButton *saveButton() const { return _saveButton; }

    QCoro::Task<void> pickSkillSource();
    QCoro::Task<void> save();

Q_SIGNALS:
    void closed();

private:
    void fill(const QString &path, const QString &name);
    QCoro::Task<void> nameFromEntryFile(QString path);
    void showSaving();
    void closePage();

    bool _isEdit;
    std::optional<agent::GlobalSkillEntity> _skill;
    QPointer<MobileSkillListController> _controller;
    bool _saving = false;
    MobileSkillPathField *_name = nullptr;
    MobileSkillPathField *_folder = nullptr;
    MobileFilledButton *_source = nullptr;
    MobileFilledButton *_saveButton = nullptr;
    MobileSpinner *_spinner = nullptr;
};

} // namespace tavrio
