#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace tavrio {

class DesktopDialogHost;
class EmployeeDetailButton;
class ProjectTabController;

// "创建项目": the name (required), description, working path and Git URL.
class CreateProjectDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 480;

    explicit CreateProjectDialog(ProjectTabController *controller, QWidget *parent = nullptr);

    // Opens the dialog over `context`'s window; nothing waits for it.
    static DesktopDialogHost *open(QWidget *context, ProjectTabController *controller);

    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLineEdit *workPathField() const { return _workPath; }
    QLineEdit *gitUrlField() const { return _gitUrl; }
    EmployeeDetailButton *createButton() const { return _create; }
    EmployeeDetailButton *cancelButton() const { return _cancel; }
    // False, with a toast, when the name is blank; the dialog then stays.
    bool submit();

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *_field(const QString &label, QWidget *control);

    ProjectTabController *_controller;
    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_workPath = nullptr;
    QLineEdit *_gitUrl = nullptr;
    EmployeeDetailButton *_cancel = nullptr;
    EmployeeDetailButton *_create = nullptr;
};

} // namespace tavrio
