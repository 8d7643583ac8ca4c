/*
 * Declares a one-field dialog whose widgets exist before its frame does, since the private
 * constructor receives them ready made. Callers can await show(), or take the wired host from
 * createHost() and run it themselves.
 */
#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "cloud_client/src/protocol/doc_records.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;

namespace tavrio {

class CreateGroupController;
class DesktopDialogHost;
class DocFormField;

// Creates a group, called a folder here: one name field; Enter submits like "创建".
class CreateGroupDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("创建新文件夹");
    static inline const QString kNameLabel = QStringLiteral("文件夹名称");
    static inline const QString kNameHint = QStringLiteral("请输入文件夹名称");
    static inline const QString kNameEmpty = QStringLiteral("请输入文件夹名称");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kCreate = QStringLiteral("创建");
    static constexpr int kContentWidth = 400;

    explicit CreateGroupDialog(CreateGroupController *controller, QWidget *parent = nullptr);

    DocFormField *nameField() const { return _name; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *createButton() const { return _create; }

    // Moves the groups and ids into a new controller owned by the returned host; show() leaves
    // spaceId at its empty default.
    static DesktopDialogHost *createHost(QWidget *context, QList<cloud_client::DuvuZirGroup> groups,
                                         std::optional<QString> repoUuid, QString spaceId = {});
    static QCoro::Task<bool> show(QWidget *context, QList<cloud_client::DuvuZirGroup> groups,
                                  std::optional<QString> repoUuid);

signals:
    void saved();

private:
    // Carries the widgets from makeParts() to both the frame base and the members, so the two
    // refer to the same objects.
    struct Parts
    {
        DocFormField *name;
        QPushButton *cancel;
        QPushButton *create;
    };
    static Parts makeParts();
    CreateGroupDialog(CreateGroupController *controller, Parts parts, QWidget *parent);
    QCoro::Task<void> submit();

    // Not owned by the dialog: createHost() parents it to the host.
    CreateGroupController *_controller;
    DocFormField *_name;
    QPushButton *_cancel;
    QPushButton *_create;
    // True from a passed validation until createGroup() answers; a false answer clears it too, so
    // the user can try again.
    bool _saving = false;
};

} // namespace tavrio
