#pragma once

#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogFrame;
class MoveToDocumentController;

// Where a note goes: the space's repositories, then the groups of the one
// chosen. Its result is the chosen group's uuid.
class MoveToDocumentDialog final : public ui_kit::MvcView<MoveToDocumentController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("移动到文档");
    static inline const QString kStepRepository = QStringLiteral("选择仓库");
    static inline const QString kStepGroup = QStringLiteral("选择分组");
    static inline const QString kNoRepositories = QStringLiteral("暂无文档仓库");
    static inline const QString kNoGroupsSuffix = QStringLiteral("下暂无文档组");
    static inline const QString kUntitledRepository = QStringLiteral("未命名仓库");
    static inline const QString kUntitledGroup = QStringLiteral("未命名分组");
    static inline const QString kBackTip = QStringLiteral("返回选择仓库");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kConfirm = QStringLiteral("确定");

    explicit MoveToDocumentDialog(MoveToDocumentController *controller, QWidget *parent = nullptr);

    // Opens the dialog over `context`; none when it was cancelled or closed.
    static QCoro::Task<std::optional<QString>> choose(QWidget *context);

    QPushButton *confirmButton() const { return _confirm; }
    QPushButton *cancelButton() const { return _cancel; }
    DesktopDialogFrame *frame() const { return _frame; }
    // The rows of the list on show, in order.
    QList<QWidget *> rows() const;

protected:
    void build() override { rebuild(); }
    void rebuild() override;

private:
    QWidget *buildStepIndicator();
    QWidget *buildEmptyState(const QString &text);

    DesktopDialogFrame *_frame = nullptr;
    QWidget *_body = nullptr;
    QVBoxLayout *_bodyLayout = nullptr;
    QPushButton *_confirm = nullptr;
    QPushButton *_cancel = nullptr;
};

} // namespace tavrio
