#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <QList>

class QAbstractButton;
class QPushButton;

namespace tavrio {

class DesktopDialogHost;
class DocFormField;
class TagManageController;

// Creates a tag or edits one: name, colour, icon and description. The texts
// and choices live in the page's controller.
class TagEditDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    static inline const QString kEditTitle = QStringLiteral("编辑标签");
    static inline const QString kCreateTitle = QStringLiteral("新建标签");
    static inline const QString kNameLabel = QStringLiteral("标签名称");
    static inline const QString kNameHint = QStringLiteral("请输入标签名称");
    static inline const QString kColorLabel = QStringLiteral("颜色");
    static inline const QString kIconLabel = QStringLiteral("图标");
    static inline const QString kDescriptionLabel = QStringLiteral("描述");
    static inline const QString kDescriptionHint = QStringLiteral("请输入标签描述（可选）");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kCreate = QStringLiteral("创建");
    static constexpr int kWidth = 420;

    TagEditDialog(TagManageController *controller, bool isEdit, QWidget *parent = nullptr);

    bool isEdit() const { return _isEdit; }
    DocFormField *nameField() const { return _name; }
    DocFormField *descriptionField() const { return _description; }
    QPushButton *confirmButton() const { return _confirm; }
    QPushButton *cancelButton() const { return _cancel; }
    const QList<QAbstractButton *> &colorButtons() const { return _colors; }
    const QList<QAbstractButton *> &iconButtons() const { return _icons; }

    // The host the dialog is shown in: "保存" or "创建" with a name closes it
    // with true and starts the save; a blank name keeps it open.
    static DesktopDialogHost *createHost(QWidget *context, TagManageController *controller, bool isEdit);
    static QCoro::Task<void> show(QWidget *context, TagManageController *controller, bool isEdit);

Q_SIGNALS:
    // The name passed its check; the save is the host's to start.
    void accepted();

private:
    struct Parts
    {
        QWidget *body;
        DocFormField *name;
        DocFormField *description;
        QWidget *colors;
        QWidget *icons;
        QPushButton *cancel;
        QPushButton *confirm;
    };
    static Parts makeParts(bool isEdit);
    TagEditDialog(TagManageController *controller, bool isEdit, Parts parts, QWidget *parent);
    void syncChoices();
    void submit();

    TagManageController *_controller;
    bool _isEdit;
    DocFormField *_name;
    DocFormField *_description;
    QPushButton *_cancel;
    QPushButton *_confirm;
    QList<QAbstractButton *> _colors;
    QList<QAbstractButton *> _icons;
};

} // namespace tavrio
