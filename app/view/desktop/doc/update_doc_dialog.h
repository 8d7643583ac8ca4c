#pragma once

#include "app/view/desktop/doc/doc_repo_dialog.h"
#include "cloud_client/src/protocol/doc_records.h"

namespace tavrio {

class UpdateDocController;

// Edits a repository's title, description and tags; "确定" stores them and closes
// with true.
class UpdateDocDialog final : public DocRepoDialog
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("编辑文档");
    static inline const QString kTitleLabel = QStringLiteral("文档标题");
    static inline const QString kTitleEmpty = QStringLiteral("请输入文档标题");
    static inline const QString kDescriptionLabel = QStringLiteral("文档描述");
    static inline const QString kConfirm = QStringLiteral("确定");

    explicit UpdateDocDialog(UpdateDocController *controller, QWidget *parent = nullptr);

    UpdateDocController *controller() const { return _controller; }

    // The host owns the dialog and a new controller.
    static DesktopDialogHost *createHost(QWidget *context, cloud_client::DuvuZirRepository repo, QString spaceId = {});
    static QCoro::Task<bool> show(QWidget *context, cloud_client::DuvuZirRepository repo);

private:
    UpdateDocController *_controller;
};

} // namespace tavrio
