#pragma once

#include "agent/src/persistence/entities/skill_entity.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace tavrio {

class DesktopDialogHost;
class EmployeeSkillController;

// The fields of the add and edit dialog of a folder skill, with the state of
// the last folder check.
class FolderSkillForm final : public QWidget
{
    Q_OBJECT

public:
    explicit FolderSkillForm(const std::optional<agent::AiEmployeeSkillEntity> &skill, QWidget *parent = nullptr);

    bool validating() const { return _validating; }
    bool selected() const { return _selected; }
    // The answer of the last check; none while undecided.
    std::optional<bool> hasEntryFile() const { return _hasEntryFile; }
    void setValidating(bool on);
    void setChecked(bool hasEntryFile);
    // The Chinese reason the form cannot be saved, or none.
    std::optional<QString> problem() const;

    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLineEdit *pathField() const { return _path; }
    QAbstractButton *browseButton() const { return _browse; }
    QLabel *hintLabel() const { return _hint; }

private:
    void refreshStatus();

    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_path = nullptr;
    QAbstractButton *_browse = nullptr;
    QStackedWidget *_status = nullptr;
    QLabel *_statusGlyph = nullptr;
    QLabel *_hint = nullptr;
    bool _validating = false;
    bool _selected = false;
    std::optional<bool> _hasEntryFile;
};

class FolderSkillDialog final
{
public:
    static constexpr int kWidth = 420;

    // `skill` none adds a folder skill, else edits that one.
    static DesktopDialogHost *open(QWidget *context, EmployeeSkillController *controller,
                                   const std::optional<agent::AiEmployeeSkillEntity> &skill);
    static FolderSkillForm *form(DesktopDialogHost *host);
    static QAbstractButton *primaryButton(DesktopDialogHost *host);

    // The browse steps after the source is chosen, each leaving a closed
    // dialog alone.
    static QCoro::Task<void> importArchive(QPointer<FolderSkillForm> form, QPointer<EmployeeSkillController> controller,
                                           QString archivePath);
    static QCoro::Task<void> useFolder(QPointer<FolderSkillForm> form, QPointer<EmployeeSkillController> controller,
                                       QString path);

private:
    static QCoro::Task<void> nameFromEntryFile(QPointer<FolderSkillForm> form, QString path);
};

} // namespace tavrio
