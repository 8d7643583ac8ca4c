#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace tavrio {

// One entry of a task row's or card's menu: a 16 px icon and a one-line
// label; the danger form is drawn in the error colour.
struct TaskMenuEntry
{
    QString text;
    QString icon;
    std::function<void()> action;
    bool enabled = true;
    bool danger = false;
};

// The menu under `anchor`, at least 180 wide, moved by `offset`.
void showTaskMenu(QWidget *anchor, const std::vector<TaskMenuEntry> &entries, QPointF offset = QPointF(0, 4));

} // namespace tavrio
