#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

class QPushButton;

namespace tavrio {

class CreateDocController;
class DesktopDialogHost;
class DocRepoForm;

// Creates a document repository: title, description and tags; "创建" stores it and
// closes with true.
class CreateDocDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("创建文档仓库");
    static inline const QString kTitleLabel = QStringLiteral("仓库标题");
    static inline const QString kTitleEmpty = QStringLiteral("请输入仓库标题");
    static inline const QString kDescriptionLabel = QStringLiteral("仓库描述");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kCreate = QStringLiteral("创建");
    static constexpr int kWidth = 500;

    explicit CreateDocDialog(CreateDocController *controller, QWidget *parent = nullptr);

    DocRepoForm *form() const { return _form; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *createButton() const { return _create; }
    CreateDocController *controller() const { return _controller; }

    // The host owns the dialog and a new controller.
    static DesktopDialogHost *createHost(QWidget *context, QString spaceId = {});
    static QCoro::Task<bool> show(QWidget *context);

signals:
    void saved();

private:
    struct Parts
    {
        DocRepoForm *form;
        QPushButton *cancel;
        QPushButton *create;
    };
    static Parts makeParts(CreateDocController *controller);
    CreateDocDialog(CreateDocController *controller, Parts parts, QWidget *parent);
    QCoro::Task<void> submit();

    CreateDocController *_controller;
    DocRepoForm *_form;
    QPushButton *_cancel;
    QPushButton *_create;
    bool _saving = false;
};

} // namespace tavrio
