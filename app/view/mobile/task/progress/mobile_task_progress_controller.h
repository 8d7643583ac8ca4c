#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>

#include <optional>

namespace tavrio {

class TaskService;

// The progress page of one task: its completion, take-back and note records,
// newest first, and the writing, re-timing and deleting of them.
class MobileTaskProgressController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    using Record = cloud_client::ZoltTaskNodeRecord;

    // Null service: the current space's task service, taken at first use.
    MobileTaskProgressController(QString taskId, std::optional<QString> nodeId, TaskService *taskService = nullptr,
                                 QObject *parent = nullptr);
    ~MobileTaskProgressController() override;

    QString taskId;
    std::optional<QString> nodeId;
    QList<Record> records;
    // The input bar's text; the page mirrors it.
    QString inputText;

    TaskService *taskService();
    void setInputText(const QString &text);

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;

    // Each waits for the service; a failure reaches the caller and leaves
    // the list (and, for a note, the input) as it was.
    QCoro::Task<void> fetchRecordList();
    QCoro::Task<void> addProgressText();
    QCoro::Task<void> updateRecord(Record record);
    QCoro::Task<void> deleteRecord(Record record);

Q_SIGNALS:
    void inputTextChanged(const QString &text);

private:
    TaskService *_taskService;
};

} // namespace tavrio
