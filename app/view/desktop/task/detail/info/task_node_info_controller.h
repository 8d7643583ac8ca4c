#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <functional>
#include <memory>

namespace tavrio {

class TaskService;

// The selected item's figures above the tabs. The item is the very record
// the item tree holds, so a change made here is what any later save of the
// item writes.
class TaskNodeInfoController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    using Item = cloud_client::ZoltTaskNode;
    using ItemPtr = std::shared_ptr<Item>;

    static constexpr int kDefaultDifficulty = 3;

    explicit TaskNodeInfoController(QObject *parent = nullptr);

    ItemPtr taskNode;

    // A copy of `node` when the tree does not hold it.
    void openTaskNode(const Item &node, quint64 generation);
    void openTaskNode(ItemPtr node, quint64 generation);
    quint64 generation() const { return _generation; }

    QCoro::Task<void> fetchActualTime();
    QCoro::Task<void> refreshActualTime();
    // Stores the item (not awaited) and redraws.
    void updateInfo();

    QString actualTime() const;
    QString estimatedTime() const;
    int difficulty() const;
    // In memory only: the slider moving.
    void setDifficulty(int value);
    void setEstimatedTime(qint64 milliseconds);
    void setOnToggleTree(std::function<void()> toggle) { _toggleTree = std::move(toggle); }
    void toggleTaskNode();

    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

private:
    TaskService &taskService();
    QCoro::Task<void> queryActualTime();

    TaskService *_taskService = nullptr;
    quint64 _generation = 0;
    std::function<void()> _toggleTree;
};

} // namespace tavrio
