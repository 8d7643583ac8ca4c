#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class TaskIssueEditorController;
class TaskService;

// The issues of the selected task item, oldest first; which are expanded
// survives item changes, and each expanded issue keeps its answer editor.
class TaskNodeIssueController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskNodeIssueController)

public:
    using Issue = cloud_client::ZoltTaskNodeIssue;

    explicit TaskNodeIssueController(QObject *parent = nullptr);
    ~TaskNodeIssueController() override;

    // Answers for an older generation than the last one seen are dropped.
    void openTaskNode(const cloud_client::ZoltTaskNode &node, quint64 generation);
    void setTaskNodeId(const QString &uuid);
    const std::optional<QString> &taskNodeId() const { return _taskNodeId; }

    const QList<Issue> &issues() const { return _issues; }
    const QSet<QString> &expandedIds() const { return _expanded; }
    bool isExpanded(const Issue &issue) const { return _expanded.contains(issue.uuid.toString()); }
    void toggleExpand(const Issue &issue);
    // The answer editor of an expanded issue of the list, none otherwise.
    TaskIssueEditorController *editorOf(const QString &issueUuid) const { return _editors.value(issueUuid); }

    const QString &inputText() const { return _inputText; }
    void setInputText(const QString &text);

    QCoro::Task<void> fetchIssueList();
    QCoro::Task<void> addIssueText();
    // The issue as stored now, so a choice made on the list shown changes only
    // what it changes; none when it was deleted meanwhile, which is told.
    QCoro::Task<std::optional<Issue>> storedIssue(QString uuid);
    QCoro::Task<void> deleteTaskIssue(Issue issue);
    // False for a blank title, which changes nothing.
    QCoro::Task<bool> updateTitle(Issue issue, QString title);

Q_SIGNALS:
    void updateView();
    void inputTextChanged(const QString &text);
    void focusInputRequested();
    void toastRequested(const QString &text);

private:
    // The view is told only when the rows changed, if so asked.
    QCoro::Task<void> loadIssueList(bool quietWhenSame);
    // Reads the list again for a write made elsewhere, after a running load.
    void followStored();
    // Editors for the expanded issues of the list; the others go.
    void syncEditors();

    TaskService *_taskService;
    std::optional<QString> _taskNodeId;
    quint64 _generation = 0;
    quint64 _loads = 0;
    int _loading = 0;
    bool _followAfterLoad = false;
    QList<Issue> _issues;
    QSet<QString> _expanded;
    QHash<QString, TaskIssueEditorController *> _editors;
    QString _inputText;
};

} // namespace tavrio
