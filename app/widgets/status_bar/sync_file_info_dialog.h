#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "local_store/src/models/zolt_file_info.h"

#include <qcoro/qcorotask.h>

class QPushButton;

namespace tavrio {

class DesktopDialogHost;

// The record behind a file task's chip: name, size, path (copyable), type
// and storage location.
class SyncFileInfoDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    explicit SyncFileInfoDialog(const local_store::ZoltFileInfo &info, QWidget *parent = nullptr);

    QPushButton *closeAction() const { return _closeAction; }
    QAbstractButton *copyButton() const { return _copy; }

    static DesktopDialogHost *createHost(QWidget *context, const local_store::ZoltFileInfo &info);
    static QCoro::Task<void> show(QWidget *context, local_store::ZoltFileInfo info);

Q_SIGNALS:
    void closeClicked();

private:
    SyncFileInfoDialog(const local_store::ZoltFileInfo &info, QWidget *content, QPushButton *close,
                       QWidget *parent);

    QPushButton *_closeAction;
    QAbstractButton *_copy = nullptr;
};

} // namespace tavrio
