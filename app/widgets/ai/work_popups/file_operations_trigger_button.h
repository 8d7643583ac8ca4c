#pragma once

#include "app/widgets/ai/work_popups/file_operation_item.h"
#include "app/widgets/ai/work_popups/file_operations_popup_panel.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

namespace agent {
struct AgentEvent;
}

namespace tavrio {

class ComposerActionChip;

// The composer chip that sums up an employee's recent file changes and opens
// their list in a popup above itself; the list reloads every 30 s only while
// the popup is open.
class FileOperationsTriggerButton final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kLabel = QStringLiteral("文件");
    static inline const QString kTooltip = QStringLiteral("文件操作");

    explicit FileOperationsTriggerButton(QString employeeId, QWidget *parent = nullptr);
    ~FileOperationsTriggerButton() override;

    void setEmployeeId(const QString &employeeId);
    const QString &employeeId() const { return _employeeId; }
    const QList<FileOperationItem> &operations() const { return _operations; }
    bool isLoading() const { return _isLoading; }
    bool isPopupOpen() const { return _popup != nullptr; }
    bool isPolling() const { return _pollTimer != 0; }
    FileOperationsPopupPanel *popupPanel() const { return _panel; }
    ComposerActionChip *chip() const { return _chip; }

    QCoro::Task<void> loadData();
    void showPopup();
    void closePopup();
    QCoro::Task<void> handleClear();

Q_SIGNALS:
    // After each load that replaced the list, and after a clear emptied it.
    void operationsChanged();

private:
    void subscribeEvents();
    void handleAgentEvent(const agent::AgentEvent &event);
    void startPolling();
    void stopPolling();
    void refreshChip();
    void rebuildPanel();

    QString _employeeId;
    ComposerActionChip *_chip;
    QList<FileOperationItem> _operations;
    bool _isLoading = false;
    QPointer<QWidget> _popup;
    QPointer<FileOperationsPopupPanel> _panel;
    int _pollTimer = 0;
    QMetaObject::Connection _eventSubscription;
};

} // namespace tavrio
