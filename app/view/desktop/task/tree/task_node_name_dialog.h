#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QLineEdit;
class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The one-field dialog that adds or renames an item: the name as typed (not
// trimmed, empty allowed) goes to `submit`, which is awaited before the dialog closes.
class TaskNodeNameDialog final
{
public:
    using Submit = std::function<QCoro::Task<void>(QString name)>;

    static DesktopDialogHost *createHost(QWidget *context, const QString &title, const QString &text, Submit submit);
    // Shows it without waiting.
    static void open(QWidget *context, const QString &title, const QString &text, Submit submit);
    static QLineEdit *field(DesktopDialogHost *host);
};

} // namespace tavrio
