/*
 * Declares the project picker dialog, the variant that carries its answer, and the function that
 * opens it and applies that answer. The dialog reports a choice through result() and finished(),
 * while show() wraps both in an awaitable call. The create and delete actions reach the
 * controller's peers directly, without closing the dialog.
 */
#pragma once

#include "agent/src/persistence/entities/project_entities.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <variant>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogHost;
class ProjectSelectorController;

// The choice "无项目".
struct ProjectPickerSelectNone
{
};
// The dialog's close button: changes nothing, like a click outside it.
struct ProjectPickerCancel
{
};
using ProjectPickerResult =
    std::variant<std::monostate, ProjectPickerCancel, ProjectPickerSelectNone, agent::ProjectEntity>;

// Lists the selector's projects as cards with "无项目" first, and creates
// or deletes projects in place; binds nothing itself.
class ProjectPickerDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 480;
    static constexpr int kCreateWidth = 420;
    static constexpr int kMaxHeight = 520;

    explicit ProjectPickerDialog(ProjectSelectorController *controller, QWidget *parent = nullptr);

    const QList<agent::ProjectEntity> &projects() const { return _projects; }
    bool isCreateMode() const { return _isCreateMode; }
    bool isSaving() const { return _isSaving; }
    const ProjectPickerResult &result() const { return _result; }
    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLineEdit *workPathField() const { return _workPath; }
    QPushButton *createButton() const { return _create; }
    QPushButton *browseButton() const { return _browse; }

    void enterCreateMode();
    void leaveCreateMode();
    QCoro::Task<void> save();
    // Asks for confirmation first; a project with an empty uuid is not deleted.
    QCoro::Task<void> deleteProject(agent::ProjectEntity project);
    QCoro::Task<void> browse();

    // Builds host and dialog without showing them; show() goes on from there and waits for the
    // close.
    static DesktopDialogHost *createHost(QWidget *context, ProjectSelectorController *controller);
    static QCoro::Task<ProjectPickerResult> show(QWidget *context, ProjectSelectorController *controller);

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildListPage();
    QWidget *buildCreatePage();
    void rebuildList();
    void fitHeight();
    void finish(ProjectPickerResult result);
    void setSaving(bool saving);

    // Held weakly, since the dialog does not own it; the code tests it before use and can build an
    // empty list without it.
    QPointer<ProjectSelectorController> _controller;
    // A copy of the controller's list, renewed after a create or delete in this dialog.
    QList<agent::ProjectEntity> _projects;
    bool _isCreateMode = false;
    bool _isSaving = false;
    // Stays monostate until finish() stores a choice, so a dismissal can be told from an explicit
    // answer.
    ProjectPickerResult _result;
    QStackedLayout *_pages = nullptr;
    // Owned by the scroll area; its column is emptied and refilled on each rebuild.
    QWidget *_listBody = nullptr;
    QVBoxLayout *_listColumn = nullptr;
    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_workPath = nullptr;
    QPushButton *_browse = nullptr;
    QPushButton *_create = nullptr;
    QWidget *_createSpinner = nullptr;
};

// Shows the picker over `context` and binds what it answers.
QCoro::Task<void> openProjectPicker(QWidget *context, ProjectSelectorController *controller);

} // namespace tavrio
