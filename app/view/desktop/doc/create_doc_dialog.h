#pragma once

#include "app/view/desktop/doc/doc_repo_dialog.h"

namespace tavrio {

class CreateDocController;

// Creates a document repository: title, description and tags; "创建" stores it and
// closes with true.
class CreateDocDialog final : public DocRepoDialog
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("创建文档仓库");
    static inline const QString kTitleLabel = QStringLiteral("仓库标题");
    static inline const QString kTitleEmpty = QStringLiteral("请输入仓库标题");
    static inline const QString kDescriptionLabel = QStringLiteral("仓库描述");
    static inline const QString kCreate = QStringLiteral("创建");

    explicit CreateDocDialog(CreateDocController *controller, QWidget *parent = nullptr);

    QPushButton *createButton() const { return confirmButton(); }
    CreateDocController *controller() const { return _controller; }

    // The host owns the dialog and a new controller.
    static DesktopDialogHost *createHost(QWidget *context, QString spaceId = {});
    static QCoro::Task<bool> show(QWidget *context);

private:
    CreateDocController *_controller;
};

} // namespace tavrio
