#pragma once

#include "app/widgets/ai/work_popups/spec_item_data.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <optional>

namespace tavrio {

// What the spec read and edit pages share: the route's employee, spec and
// agent proxy, the spec as the agent lists it, its loading and deletion.
class SpecPageController : public ui_kit::MvcContextController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpecPageController)

public:
    static inline const QString kNoAgent = QStringLiteral("Agent 未初始化");
    static inline const QString kNotFound = QStringLiteral("Spec 不存在");
    static inline const QString kLoadFailed = QStringLiteral("加载 Spec 失败");
    static inline const QString kDeleted = QStringLiteral("已删除");
    static inline const QString kDeleteFailed = QStringLiteral("删除失败");

    SpecPageController(agent::CachedAgentProxy *agentProxy, QString employeeId, QString specId,
                       QObject *parent = nullptr);
    ~SpecPageController() override;

    const QString &employeeId() const { return _employeeId; }
    const QString &specId() const { return _specId; }
    agent::CachedAgentProxy *agentProxy() const { return _agentProxy.data(); }
    const std::optional<SpecItemData> &spec() const { return _spec; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

    // Finds the spec among the agent's active and completed ones.
    QCoro::Task<void> _loadSpec(QWidget *context);
    // Deletes the spec and closes the page on success.
    QCoro::Task<void> deleteSpec();
    void openEditPage();

protected:
    // After a load found the spec, while the page is still shown.
    virtual void _onSpecLoaded(QWidget *context) { Q_UNUSED(context) }
    void _setSpec(const SpecItemData &spec) { _spec = spec; }
    void _toast(const QString &text) const;

    QPointer<agent::CachedAgentProxy> _agentProxy;

private:
    QString _employeeId;
    QString _specId;
    std::optional<SpecItemData> _spec;
};

} // namespace tavrio
