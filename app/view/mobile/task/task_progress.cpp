/*
 * Turns a task's items into a progress text and such texts back into percentages. calculate()
 * builds a temporary tree from the flat item list and counts its nodes, percent() parses a text,
 * and average() applies percent() to the rows of a list. The texts are the link between them, so a
 * change of format in calculate() must still match the patterns in percent().
 */
#include "app/view/mobile/task/task_progress.h"

#include "app/view/desktop/task/tree/task_tree_node.h"
#include "app/view/mobile/task/task_row_map.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tavrio::task_progress {

QString calculate(const QList<cloud_client::ZoltTaskNode> &items, bool taskCompleted)
{
    if (items.isEmpty())
        return taskCompleted ? QStringLiteral("1/1") : QStringLiteral("0/1");
    QList<TaskTreeNodePtr> ordered;
    QHash<QString, TaskTreeNodePtr> byUuid;
    for (const auto &item : items) {
        auto node = std::make_shared<TaskTreeNode>(std::make_shared<cloud_client::ZoltTaskNode>(item));
        const QString uuid = item.uuid.toString();
        // A repeated uuid keeps its first place but links the later record.
        if (!byUuid.contains(uuid))
            ordered << node;
        else
            ordered.replace(ordered.indexOf(byUuid.value(uuid)), node);
        byUuid.insert(uuid, node);
    }
    // Linking waits until all nodes exist, because an item may come before its parent in the list.
    // An item whose parent isn't in the list stays a root and is still counted.
    for (const auto &node : ordered) {
        const QString parentUuid = node->taskNode->puuid.value_or(QString());
        if (parentUuid.isEmpty())
            continue;
        if (const TaskTreeNodePtr parent = byUuid.value(parentUuid)) {
            node->parent = parent;
            parent->children << node;
        }
    }
    int total = 0;
    int done = 0;
    // Starting at the roots counts each linked item once. A completed root with two open children
    // gives (3/3), since the children inherit its completion; with the root open and one child
    // completed it is (1/3).
    for (const auto &node : ordered) {
        if (node->parentNode())
            continue;
        node->visit([&](const TaskTreeNodePtr &visited) {
            ++total;
            if (visited->isCompleted() || visited->hasParentCompleted())
                ++done;
            return true;
        });
    }
    // Parent cycles would keep their nodes alive through the children lists.
    for (const auto &node : ordered)
        node->children.clear();
    if (total == 0)
        return QStringLiteral("-");
    return QStringLiteral("(%1/%2)").arg(done).arg(total);
}

int percent(const QString &text, bool completed)
{
    if (completed)
        return 100;
    static const QRegularExpression percentPattern(QStringLiteral("(\\d+)\\s*%"));
    // The pattern isn't anchored, so it reads both "1/1" and the bracketed "(1/3)".
    static const QRegularExpression ratioPattern(QStringLiteral("(\\d+)\\s*/\\s*(\\d+)"));
    if (const auto match = percentPattern.match(text); match.hasMatch()) {
        bool ok = false;
        const qlonglong value = match.captured(1).toLongLong(&ok);
        // A number too large for qlonglong fails to convert and gives 0; one that fits is capped,
        // so "150%" gives 100.
        return ok ? int(std::clamp<qlonglong>(value, 0, 100)) : 0;
    }
    if (const auto match = ratioPattern.match(text); match.hasMatch()) {
        const double done = match.captured(1).toDouble();
        const double total = match.captured(2).toDouble();
        // Avoids a division by zero for a text such as "0/0".
        if (total <= 0)
            return 0;
        // "(2/3)" gives 66.67 and rounds to 67.
        return int(std::clamp<long>(std::lround(done / total * 100.0), 0, 100));
    }
    return 0;
}

// Rows are rounded before they are averaged: a completed row with 100 and one at "(1/3)" with 33
// give 66.5, which rounds to 67. A row without a text adds 0 unless it is completed.
int average(const QList<QVariantMap> &rows, const QHash<QString, QString> &progress)
{
    if (rows.isEmpty())
        return 0;
    double sum = 0;
    for (const auto &row : rows)
        sum += percent(progress.value(task_rows::uuidOf(row), QStringLiteral("-")), task_rows::isCompleted(row));
    return int(std::clamp<long>(std::lround(sum / double(rows.size())), 0, 100));
}

} // namespace tavrio::task_progress
