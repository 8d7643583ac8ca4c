/*
 * Declares the button that keeps an employee's spec list and lends it to a bottom sheet. It opens
 * no pages itself: view and edit requests leave through routeRequested. The constructor already
 * starts a load, so specs() can be empty until specsChanged arrives.
 */
#pragma once

#include "app/widgets/ai/work_popups/spec_bottom_sheet.h"
#include "app/widgets/ai/work_popups/spec_item_data.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

namespace agent {
class CachedAgentProxy;
struct AgentEvent;
} // namespace agent

namespace tavrio {

class ToolTrayButton;

// The mobile tray button "规格": the employee's specs, newest change first,
// in a bottom sheet from which a spec is viewed, edited, deleted or re-statused.
class SpecBottomSheetButton final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kReadRoute = QStringLiteral("/mobile/ai/spec-read");
    static inline const QString kEditRoute = QStringLiteral("/mobile/ai/spec-edit");

    SpecBottomSheetButton(agent::CachedAgentProxy *agentProxy, QString employeeId, QWidget *parent = nullptr);
    ~SpecBottomSheetButton() override;

    void setAgent(agent::CachedAgentProxy *agentProxy, const QString &employeeId);
    const QList<SpecItemData> &specs() const { return _specs; }
    bool isLoading() const { return _isLoading; }
    ToolTrayButton *trayButton() const { return _tray; }
    // Null before showBottomSheet has run and again once the sheet is destroyed.
    SpecBottomSheet *sheet() const { return _sheet; }

    QCoro::Task<void> loadData();
    void showBottomSheet();
    void handleViewSpec(const SpecItemData &spec);
    void handleEditSpec(const SpecItemData &spec);
    QCoro::Task<void> handleDelete(SpecItemData spec);
    QCoro::Task<void> handleToggleStatus(SpecItemData spec, QString status);

Q_SIGNALS:
    // Sent after each successful load, even if nothing differs, and when handleDelete has
    // shortened the list.
    void specsChanged();
    // A mobile page to push, with its extra arguments.
    void routeRequested(const QString &route, const QVariantMap &extra);

private:
    void subscribeEvents();
    void handleAgentEvent(const agent::AgentEvent &event);
    QVariantMap routeExtra(const SpecItemData &spec) const;

    // Not owned; it turns null when the proxy is destroyed, and loads then keep the old list.
    QPointer<agent::CachedAgentProxy> _agentProxy;
    QString _employeeId;
    ToolTrayButton *_tray;
    QList<SpecItemData> _specs;
    // While this is true, loadData returns without starting another load.
    bool _isLoading = false;
    // Guarded, since the host and its sheet can go away while the button lives on.
    QPointer<DesktopDialogHost> _host;
    QPointer<SpecBottomSheet> _sheet;
    QMetaObject::Connection _eventSubscription;
};

} // namespace tavrio
