#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// "添加任务": a title field that takes the focus and an optional Markdown
// content field. "添加" closes only with a title that is not blank.
namespace todo_add_task {

inline const QString kTitle = QStringLiteral("添加任务");
inline const QString kTitleHint = QStringLiteral("任务标题");
inline const QString kContentHint = QStringLiteral("任务内容（可选，支持 Markdown）");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kAdd = QStringLiteral("添加");

struct Result
{
    QString title;   // trimmed, never empty
    QString content; // trimmed, may be empty
};

DesktopDialogHost *createHost(QWidget *context);
QCoro::Task<std::optional<Result>> show(QWidget *context);

} // namespace todo_add_task
} // namespace tavrio
