#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <optional>

namespace tavrio {

class TerminalController;

// The terminal tab: the live terminal registered under the selected item's
// uuid. The registry owns the terminals; this pane only looks one up.
class TaskNodeTerminalController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    explicit TaskNodeTerminalController(QObject *parent = nullptr);

    std::optional<QString> taskNodeId;
    TerminalController *terminalController = nullptr;

    void openTaskNode(const cloud_client::ZoltTaskNode &node, quint64 generation);
    void setTaskNodeId(const QString &uuid);

    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
};

} // namespace tavrio
