#pragma once

#include "app/view/desktop/task/detail/info/task_node_terminal_controller.h"
#include "app/view/desktop/terminal/terminal_view.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

class QLabel;

namespace tavrio {

// The tab "终端": the selected item's own terminal panel, or a hint before
// an item is chosen. Each item gets a panel of its own terminal.
class TaskNodeTerminalView final : public ui_kit::MvcView<TaskNodeTerminalController>
{
    Q_OBJECT

public:
    explicit TaskNodeTerminalView(TaskNodeTerminalController *controller, QWidget *parent = nullptr);

    static inline const QString kNoItem = QStringLiteral("请选择节点");

    TerminalView *panel() const { return _panel; }
    QLabel *hint() const { return _hint; }

protected:
    void build() override;
    void rebuild() override;

private:
    QLabel *_hint = nullptr;
    QPointer<TerminalView> _panel;
    QString _shownId;
};

} // namespace tavrio
