#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The yes-or-no dialog of the todo and spec pages: a title, a message, "取消"
// and a red confirming button. It closes before the caller acts.
namespace work_confirm {

inline const QString kDeleteTitle = QStringLiteral("删除确认");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kDelete = QStringLiteral("删除");

DesktopDialogHost *createHost(QWidget *context, const QString &title, const QString &message,
                              const QString &confirmText);
// True only for the confirming button; "取消", Escape and a tap outside give false.
QCoro::Task<bool> ask(QWidget *context, QString title, QString message, QString confirmText);
inline QCoro::Task<bool> askDelete(QWidget *context, QString message)
{
    return ask(context, kDeleteTitle, std::move(message), kDelete);
}

} // namespace work_confirm
} // namespace tavrio
