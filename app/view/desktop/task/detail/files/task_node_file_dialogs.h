#pragma once

#include "app/view/desktop/task/detail/files/task_node_file_prompts.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace tavrio {

class DesktopDialogHost;

// The desktop side of the files pane's questions: the file-dialog service's
// open and save dialogs, "重命名文件" and "确认删除", toasts, all on `context`.
class TaskNodeFileDialogs final : public TaskNodeFilePrompts
{
public:
    explicit TaskNodeFileDialogs(QWidget *context) : _context(context) {}

    QCoro::Task<QStringList> pickFiles() override;
    QCoro::Task<std::optional<QString>> pickSavePath(QString suggestedName) override;
    void askRename(QString currentName, SubmitName submit) override;
    void askDelete(QString message, Submit submit) override;
    void toast(QString message) override;

    static DesktopDialogHost *createRenameHost(QWidget *context, const QString &currentName, SubmitName submit);
    static DesktopDialogHost *createDeleteHost(QWidget *context, const QString &message, Submit submit);
    static QLineEdit *renameField(DesktopDialogHost *host);

private:
    QPointer<QWidget> _context;
};

} // namespace tavrio
