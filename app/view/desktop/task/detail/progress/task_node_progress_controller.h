#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

class TaskService;

// The work log of the open task: progress notes, item completions and
// cancelled completions, newest first; new notes go to the selected item.
class TaskNodeProgressController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskNodeProgressController)

public:
    using Record = cloud_client::ZoltTaskNodeRecord;
    static inline const QString kProgressEvent = QStringLiteral("progress");
    static inline const QString kCompletedEvent = QStringLiteral("completed");
    static inline const QString kCancelEvent = QStringLiteral("cancel");

    explicit TaskNodeProgressController(QObject *parent = nullptr);
    ~TaskNodeProgressController() override;

    // The item of new notes; the list covers the whole task and is not reloaded.
    void openTaskNode(const cloud_client::ZoltTaskNode &node, quint64 generation);
    void setTask(const cloud_client::ZoltTask &task);
    // Run after a note was added: the page refreshes its time figures.
    void setOnChanged(std::function<void()> onChanged) { _onChanged = std::move(onChanged); }
    // Run with a completed entry's item: the page selects it in the tree.
    void setOnOpenItem(std::function<void(const QString &)> onOpenItem) { _onOpenItem = std::move(onOpenItem); }

    const std::optional<QString> &taskId() const { return _taskId; }
    const std::optional<QString> &taskNodeId() const { return _taskNodeId; }
    const QList<Record> &recordList() const { return _records; }
    const QString &inputText() const { return _inputText; }
    void setInputText(const QString &text);

    // The shown kinds only, newest first.
    static QList<Record> progressEntries(QList<Record> records);

    QCoro::Task<void> fetchRecordList();
    QCoro::Task<void> addProgressText();
    QCoro::Task<void> updateTaskNodeRecord(Record record);
    QCoro::Task<void> deleteTaskNodeRecord(Record record);
    void openTaskNode(const Record &record);

Q_SIGNALS:
    void updateView();
    void inputTextChanged(const QString &text);

private:
    TaskService *_taskService;
    std::optional<QString> _taskId;
    std::optional<QString> _taskNodeId;
    quint64 _generation = 0;
    quint64 _loads = 0;
    QList<Record> _records;
    QString _inputText;
    std::function<void()> _onChanged;
    std::function<void(const QString &)> _onOpenItem;
};

} // namespace tavrio
