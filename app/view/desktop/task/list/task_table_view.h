#pragma once

#include "app/widgets/table/zolt_table_header.h"

#include <QWidget>

#include <vector>

namespace tavrio {

class TaskController;
class ZoltPageTable;

// The table view of the task list: the paged table with its check column and
// the name, importance, urgency, difficulty, estimate and progress columns.
class TaskTableView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kUnnamed = QStringLiteral("未命名任务");

    explicit TaskTableView(TaskController *controller, QWidget *parent = nullptr);

    ZoltPageTable *table() const { return _table; }
    std::vector<ZoltTableHeader> headers();

    // The name cell's tooltip lines for a row.
    static QString nameTooltip(const QVariantMap &row);
    static QString nameText(const QVariantMap &row);

    void openRowMenu(int row, QWidget *anchor);
    void openEditDialog(int row);
    void openDifficultyPopup(int row, QWidget *anchor);
    void openItemPopup(int row, QWidget *anchor);

private:
    QWidget *nameCell(int row, QWidget *parent);

    TaskController *_controller;
    ZoltPageTable *_table;
};

} // namespace tavrio
