#pragma once

#include "app/view/mobile/project/mobile_project_create_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QLineEdit;
class QPlainTextEdit;

namespace tavrio {

class MobileFilledButton;
class MobileTopBar;

// "新建项目": name, description, work path and Git address, saved by "保存"
// in the bar or "创建项目" below. Opened over a page it answers true once a
// project was stored; as a route it goes back in the page history.
class MobileProjectCreatePage final : public ui_kit::MvcView<MobileProjectCreateController>
{
    Q_OBJECT

public:
    explicit MobileProjectCreatePage(MobileProjectCreateController *controller, QWidget *parent = nullptr);
    ~MobileProjectCreatePage() override;

    // Over `context`'s window; true when a project was created, false on back.
    static QCoro::Task<bool> open(QWidget *context);

    MobileTopBar *bar() const { return _bar; }
    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLineEdit *workPathField() const { return _workPath; }
    QLineEdit *gitUrlField() const { return _gitUrl; }
    MobileFilledButton *saveButton() const { return _save; }
    MobileFilledButton *createButton() const { return _create; }

    QCoro::Task<void> save();

Q_SIGNALS:
    void closed(bool created);

protected:
    void build() override;
    void rebuild() override;
    void showEvent(QShowEvent *event) override;

private:
    void finish(bool created);

    MobileTopBar *_bar = nullptr;
    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_workPath = nullptr;
    QLineEdit *_gitUrl = nullptr;
    MobileFilledButton *_save = nullptr;
    MobileFilledButton *_create = nullptr;
    bool _finished = false;
    bool _focused = false;
};

} // namespace tavrio
