/*
 * Declares a chip that counts active and completed specs together and leaves the reaction to a
 * click to its callback. It keeps no agent proxy, since loadData looks one up each time.
 */
#pragma once

#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>

namespace agent {
struct AgentEvent;
}

namespace tavrio {

class ComposerActionChip;

// The composer chip with the number of the employee's specs; a click hands
// over to the host.
class SpecTriggerButton final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kLabel = QStringLiteral("规格");
    static inline const QString kTooltip = QStringLiteral("规格说明");

    SpecTriggerButton(QString employeeId, std::function<void()> onTap, QWidget *parent = nullptr);
    ~SpecTriggerButton() override;

    void setEmployeeId(const QString &employeeId);
    // Can be called at any time; the new callback applies from the next click, and an empty one
    // turns clicks off.
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
    bool isLoading() const { return _isLoading; }
    // This list and the completed one are replaced together at the end of a successful load.
    const QList<SpecItemData> &activeSpecs() const { return _activeSpecs; }
    const QList<SpecItemData> &completedSpecs() const { return _completedSpecs; }
    ComposerActionChip *chip() const { return _chip; }

    // Returns at once while another load is running.
    QCoro::Task<void> loadData();

private:
    void subscribeEvents();
    void handleAgentEvent(const agent::AgentEvent &event);

    QString _employeeId;
    std::function<void()> _onTap;
    ComposerActionChip *_chip;
    QList<SpecItemData> _activeSpecs;
    QList<SpecItemData> _completedSpecs;
    bool _isLoading = false;
    QMetaObject::Connection _eventSubscription;
};

} // namespace tavrio
