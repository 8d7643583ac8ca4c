#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "cloud_client/src/protocol/doc_records.h"

#include <qcoro/qcorotask.h>

class QPushButton;

namespace tavrio {

class UpdateDocController;
class DesktopDialogHost;
class DocRepoForm;

// Edits a repository's title, description and tags; "确定" stores them and closes
// with true.
class UpdateDocDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("编辑文档");
    static inline const QString kTitleLabel = QStringLiteral("文档标题");
    static inline const QString kTitleEmpty = QStringLiteral("请输入文档标题");
    static inline const QString kDescriptionLabel = QStringLiteral("文档描述");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kCreate = QStringLiteral("确定");
    static constexpr int kWidth = 500;

    explicit UpdateDocDialog(UpdateDocController *controller, QWidget *parent = nullptr);

    DocRepoForm *form() const { return _form; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _create; }
    UpdateDocController *controller() const { return _controller; }

    // The host owns the dialog and a new controller.
    static DesktopDialogHost *createHost(QWidget *context, cloud_client::DuvuZirRepository repo, QString spaceId = {});
    static QCoro::Task<bool> show(QWidget *context, cloud_client::DuvuZirRepository repo);

signals:
    void saved();

private:
    struct Parts
    {
        DocRepoForm *form;
        QPushButton *cancel;
        QPushButton *create;
    };
    static Parts makeParts(UpdateDocController *controller);
    UpdateDocDialog(UpdateDocController *controller, Parts parts, QWidget *parent);
    QCoro::Task<void> submit();

    UpdateDocController *_controller;
    DocRepoForm *_form;
    QPushButton *_cancel;
    QPushButton *_create;
    bool _saving = false;
};

} // namespace tavrio
