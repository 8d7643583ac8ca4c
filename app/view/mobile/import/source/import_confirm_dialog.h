#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// "确认删除" for an import account: "取消" (false) and "确定" (true); any other
// way of closing it counts as false.
class ImportConfirmDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("确认删除");
    static inline const QString kText = QStringLiteral("确定要删除该账户吗？");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kConfirm = QStringLiteral("确定");

    static DesktopDialogHost *createHost(QWidget *context);
    static QCoro::Task<bool> show(QWidget *context);
};

} // namespace tavrio
