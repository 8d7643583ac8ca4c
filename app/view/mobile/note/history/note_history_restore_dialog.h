#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// "确认恢复": "确定要恢复到 " + the name + " 吗？" and the overwrite warning,
// with "取消" (false) and "恢复" (true).
class NoteHistoryRestoreDialog final
{
public:
    static QString message(const QString &name);
    static DesktopDialogHost *createHost(QWidget *context, const QString &name);
    // True only for "恢复".
    static QCoro::Task<bool> ask(QWidget *context, QString name);
};

} // namespace tavrio
