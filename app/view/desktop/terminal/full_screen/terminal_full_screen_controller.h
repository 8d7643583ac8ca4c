#pragma once

#include "cloud_client/src/protocol/task_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <optional>

namespace tavrio {

class TerminalController;

// One registered terminal over the whole content area; it never starts one.
class TerminalFullScreenController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    explicit TerminalFullScreenController(QString terminalId, QObject *parent = nullptr);

    const QString terminalId;
    std::optional<cloud_client::ZoltTaskNode> taskNode;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    TerminalController *terminalController() const;
    QString terminalName() const;
    // The item's name, else the terminal's.
    QString currentCrumb() const;
    // Leaves the page once; later calls do nothing.
    void exitFullScreen();
    bool exited() const { return _exited; }
    void copySelection();
    void paste();

private:
    QCoro::Task<void> loadTaskNodeInfo();

    bool _exited = false;
};

} // namespace tavrio
