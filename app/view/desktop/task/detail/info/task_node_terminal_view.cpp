/*
 * Shows one terminal panel for the selected item, or a centred hint when there is none. Each
 * rebuild() compares the controller's item id with the one on display and replaces the panel only
 * when they differ.
 */
#include "app/view/desktop/task/detail/info/task_node_terminal_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/terminal/terminal_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

TaskNodeTerminalView::TaskNodeTerminalView(TaskNodeTerminalController *controller, QWidget *parent)
    : ui_kit::MvcView<TaskNodeTerminalController>(controller, {}, parent)
{
    setAccessibleName(QStringLiteral("终端"));
    initialize();
}

void TaskNodeTerminalView::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _hint = new QLabel(kNoItem, this);
    _hint->setAlignment(Qt::AlignCenter);
    _hint->setFont(t.font(13));
    QPalette pal = _hint->palette();
    pal.setColor(QPalette::WindowText, t.neutralMutedColor());
    _hint->setPalette(pal);
    layout->addWidget(_hint);
    rebuild();
}

void TaskNodeTerminalView::rebuild()
{
    TaskNodeTerminalController *c = controller();
    // Without a terminal the id counts as empty, so the hint shows and no panel is made.
    const QString id = c->terminalController ? c->taskNodeId.value_or(QString()) : QString();
    _hint->setVisible(id.isEmpty());
    // A redraw for the same item keeps its panel, and with it whatever the panel itself holds.
    if (_panel && _shownId == id)
        return;
    if (_panel) {
        // deleteLater() waits for the event loop, so the old panel is hidden now to leave the
        // space to its successor.
        _panel->hide();
        _panel->deleteLater();
    }
    _shownId = id;
    if (id.isEmpty())
        return;
    // A new panel per item: the terminal lives on in the registry, the panel shows it.
    _panel = new TerminalView(c->terminalController, true, {}, this);
    layout()->addWidget(_panel);
    // A child added to a parent already on screen stays hidden until it is shown.
    _panel->show();
}

} // namespace tavrio
