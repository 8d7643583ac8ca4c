#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"
#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// Counts over the whole item tree; an item counts as done when it or an
// ancestor is completed.
struct TaskItemStats
{
    int total = 0;
    int done = 0;
    int emptyPercent = 0;

    // done × 100 ÷ total, halves away from zero, else the empty percent; 0..100.
    int percent() const;
    static TaskItemStats of(const QList<TaskTreeNodePtr> &roots, const cloud_client::ZoltTask *task);
};

struct TaskHeroTone
{
    QColor background;
    QColor border;
    QColor accent;
    QColor soft;
};

// The small texts of the detail page, from the task's fields.
namespace task_detail_labels {

QString statusLabel(const cloud_client::ZoltTask &task);
QString statusGlyph(const cloud_client::ZoltTask &task);
QString priorityText(const cloud_client::ZoltTask &task);
QString descriptionText(const cloud_client::ZoltTask &task);
QStringList tags(const cloud_client::ZoltTask &task);
qint64 difficulty(const cloud_client::ZoltTask &task);
TaskHeroTone heroTone(const cloud_client::ZoltTask &task, const TaskDetailPalette &palette);

QString activityTitle(const cloud_client::ZoltTaskNodeRecord &record);
QString activityDescription(const cloud_client::ZoltTaskNodeRecord &record);
QString activityGlyph(const cloud_client::ZoltTaskNodeRecord &record);

} // namespace task_detail_labels

} // namespace tavrio
