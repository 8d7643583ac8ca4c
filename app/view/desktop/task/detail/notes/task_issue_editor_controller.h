#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace editor {
class YsEditController;
}

namespace tavrio {

class TaskNoteDocument;
class TaskService;

// The answer editor of one expanded issue: the answer (or its unsaved copy)
// in a block editor, cached at every edit, stored into the issue on save.
class TaskIssueEditorController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskIssueEditorController)

public:
    static inline const QString kCachePrefix = QStringLiteral("issue");

    explicit TaskIssueEditorController(cloud_client::ZoltTaskNodeIssue issue, QObject *parent = nullptr);
    ~TaskIssueEditorController() override;

    const cloud_client::ZoltTaskNodeIssue &issue() const { return _issue; }
    // The issue as stored now (retitled, answered elsewhere): an answer being typed
    // stays, another one shows.
    void takeStored(const cloud_client::ZoltTaskNodeIssue &issue);
    TaskNoteDocument &document() const { return *_document; }
    editor::YsEditController *editController() const;
    bool unsaved() const;

    QCoro::Task<void> fetchNote();
    void saveCache();
    QCoro::Task<void> saveNote();

Q_SIGNALS:
    void updateView();
    void toastRequested(const QString &text);

private:
    static QCoro::Task<bool> storeAnswer(TaskService *service, cloud_client::ZoltTaskNodeIssue issue, QString json,
                                         QPointer<TaskIssueEditorController> owner);

    cloud_client::ZoltTaskNodeIssue _issue;
    TaskService *_taskService;
    TaskNoteDocument *_document;
};

} // namespace tavrio
