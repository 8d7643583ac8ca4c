#pragma once

#include "app/widgets/ai/work_popups/file_operation_item.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

namespace agent {
struct AgentEvent;
}

namespace tavrio {

class ToolTrayButton;

// The mobile tray button "文件" with the number of recorded file operations;
// a tap opens their bottom sheet.
class FileOperationsBottomSheetButton final : public QWidget
{
    Q_OBJECT

public:
    explicit FileOperationsBottomSheetButton(QString employeeId, QWidget *parent = nullptr);
    ~FileOperationsBottomSheetButton() override;

    void setEmployeeId(const QString &employeeId);
    const QList<FileOperationItem> &operations() const { return _operations; }
    bool isLoading() const { return _isLoading; }
    ToolTrayButton *trayButton() const { return _tray; }
    DesktopDialogHost *sheetHost() const { return _host; }

    // Answers the list after the load; during a running load, the list as it is.
    QCoro::Task<QList<FileOperationItem>> loadData();
    QCoro::Task<QList<FileOperationItem>> handleClear();
    void showBottomSheet();

private:
    void subscribeEvents();
    void handleAgentEvent(const agent::AgentEvent &event);

    QString _employeeId;
    ToolTrayButton *_tray;
    QList<FileOperationItem> _operations;
    bool _isLoading = false;
    QPointer<DesktopDialogHost> _host;
    QMetaObject::Connection _eventSubscription;
};

} // namespace tavrio
