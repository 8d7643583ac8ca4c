/*
 * Declares the project page, whose widgets are created once in build() and then switched or
 * refilled by rebuild() as the controller changes. Callers either await open() for an answer or
 * show the page directly, in which case no callback is set. The answer has three forms: a project,
 * NoProjectResult for choosing none, and nullopt for leaving without a choice. The flags at the
 * end keep one-time steps from being repeated.
 */
#pragma once

#include "app/view/mobile/ai/employee/detail/project_config/mobile_project_config_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileFilledButton;
class MobileIconButton;
class MobileSurfaceCard;
class MobileTopBar;

// "项目配置": choose the project (or none) from the space's projects, or
// create, edit and delete them in its form. Opened over a page it answers
// the choice; as a route, leaving goes back in the page history.
class MobileProjectConfigPage final : public ui_kit::MvcView<MobileProjectConfigController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("项目配置");
    static inline const QString kCreateTitle = QStringLiteral("新建项目");
    static inline const QString kEditTitle = QStringLiteral("编辑项目");
    static inline const QString kNoProject = QStringLiteral("无项目");
    static inline const QString kCurrent = QStringLiteral("当前");
    static inline const QString kChoose = QStringLiteral("选择");
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kEmpty = QStringLiteral("暂无项目");
    static inline const QString kNameLabel = QStringLiteral("项目名称");
    static inline const QString kNameHint = QStringLiteral("输入项目名称");
    static inline const QString kDescriptionLabel = QStringLiteral("描述");
    static inline const QString kDescriptionHint = QStringLiteral("输入项目描述（可选）");
    static inline const QString kWorkPathLabel = QStringLiteral("工作路径");
    static inline const QString kWorkPathHint = QStringLiteral("项目工作目录路径（可选）");
    static inline const QString kGitLabel = QStringLiteral("Git 地址");
    static inline const QString kGitHint = QStringLiteral("Git 仓库地址（可选）");
    static QString deleteText(const QString &name);

    explicit MobileProjectConfigPage(MobileProjectConfigController *controller, QWidget *parent = nullptr);
    ~MobileProjectConfigPage() override;

    // Over `context`'s window; the choice, or none when left by back.
    static QCoro::Task<std::optional<MobileProjectConfigResult>> open(QWidget *context,
                                                                      std::optional<QString> currentProjectUuid);

    // The accessors hand out the page's own widgets, not copies; they are null until build() has
    // run and must not be used after the page is gone.
    MobileTopBar *bar() const { return _bar; }
    MobileIconButton *addButton() const { return _add; }
    QStackedWidget *body() const { return _stack; }
    QWidget *emptyState() const { return _emptyBox; }
    QAbstractButton *emptyCreateButton() const { return _emptyCreate; }
    // The no-project card first, then one per project.
    const QList<MobileSurfaceCard *> &cards() const { return _cards; }
    QLineEdit *nameField() const { return _name; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QLineEdit *workPathField() const { return _workPath; }
    QLineEdit *gitUrlField() const { return _gitUrl; }
    QAbstractButton *cancelButton() const { return _cancel; }
    MobileFilledButton *saveButton() const { return _save; }

    // Asks first, and deletes only on a clear yes. The project is passed by value because it must
    // outlast the wait for the dialog.
    QCoro::Task<void> confirmDelete(agent::ProjectEntity project);
    // Closes with the choice; none is the back button's.
    void finish(std::optional<MobileProjectConfigResult> result);

Q_SIGNALS:
    // Emitted once in the page's life, after the answer was passed to _onResult: by finish(), or
    // by the destructor if finish() was never called.
    void closed();

protected:
    void build() override;
    void rebuild() override;
    void showEvent(QShowEvent *event) override;

private:
    void _buildProjectList();
    MobileSurfaceCard *_buildNoProjectCard();
    MobileSurfaceCard *_buildProjectCard(const agent::ProjectEntity &project);
    QWidget *_buildEditForm();
    QWidget *_buildEditFooter();
    // Call it only on entering editing: it overwrites whatever the fields hold.
    void _fillForm();

    MobileTopBar *_bar = nullptr;
    MobileIconButton *_add = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_emptyBox = nullptr;
    QAbstractButton *_emptyCreate = nullptr;
    QWidget *_listArea = nullptr;
    // Layout inside the scroll area of _listArea; emptied and filled again by _buildProjectList().
    QVBoxLayout *_rows = nullptr;
    // Refers to cards that belong to the list's widget, and is cleared before they are deleted.
    // Project n, counted from 0, is at index n + 1.
    QList<MobileSurfaceCard *> _cards;
    QWidget *_formArea = nullptr;
    QLineEdit *_name = nullptr;
    QPlainTextEdit *_description = nullptr;
    QLineEdit *_workPath = nullptr;
    QLineEdit *_gitUrl = nullptr;
    QAbstractButton *_cancel = nullptr;
    MobileFilledButton *_save = nullptr;
    // State of the previous rebuild(), by which it recognises the step into editing.
    bool _wasEditing = false;
    // True once an answer has been given; guards finish() and the destructor.
    bool _finished = false;
    // True once the tab order has been set, on the first show.
    bool _ordered = false;
    // Set by open() alone, and empty when the page is shown without it, so it is tested before
    // each call.
    std::function<void(std::optional<MobileProjectConfigResult>)> _onResult;
};

} // namespace tavrio
