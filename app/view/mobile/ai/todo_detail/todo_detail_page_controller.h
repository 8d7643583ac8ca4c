#pragma once

#include "app/widgets/ai/work_popups/todo_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

namespace tavrio {

// One todo topic of an employee's agent with its task items, read from and
// written back through the agent's proxy; the page keeps only its working copy.
class TodoDetailPageController final : public ui_kit::MvcContextController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TodoDetailPageController)

public:
    // Shown when the lists loaded but none holds the topic id; a request that throws gives
    // kLoadFailed instead.
    static inline const QString kNotFound = QStringLiteral("待办任务不存在");
    static inline const QString kLoadFailed = QStringLiteral("加载失败");
    // Shared by toggleTaskStatus() and toggleTopicStatus().
    static inline const QString kStatusFailed = QStringLiteral("状态更新失败");
    static inline const QString kDeleteFailed = QStringLiteral("删除失败");
    static inline const QString kAddFailed = QStringLiteral("添加任务失败");
    static inline const QString kDeleted = QStringLiteral("已删除");
    static inline const QString kSaved = QStringLiteral("保存成功");
    static inline const QString kSaveFailed = QStringLiteral("保存失败");

    TodoDetailPageController(agent::CachedAgentProxy *agentProxy, QString employeeId, QString topicId,
                             QObject *parent = nullptr);
    ~TodoDetailPageController() override;

    const QString &employeeId() const { return _employeeId; }
    const QString &topicId() const { return _topicId; }
    // Null once the proxy has been destroyed, so test it before use.
    agent::CachedAgentProxy *agentProxy() const { return _agentProxy.data(); }

    // Empty until a load has found the topic; test it before dereferencing.
    const std::optional<TodoTopicData> &topic() const { return _topic; }
    const QList<TodoItemData> &items() const { return _items; }
    bool isSaving() const { return _isSaving; }
    bool isEditing() const { return _isEditing; }
    // The two edit fields' texts; the page writes them as the user types.
    const QString &titleText() const { return _titleText; }
    const QString &descriptionText() const { return _descriptionText; }
    void setTitleText(const QString &text) { _titleText = text; }
    void setDescriptionText(const QString &text) { _descriptionText = text; }

    int completedCount() const;
    // A fraction from 0.0 to 1.0, not a percentage; 0.0 when there are no items.
    double progress() const;
    bool hasChanges() const;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDispose() override;

    // Also run again by addTask(), so it must cope with a topic and items that are already filled.
    QCoro::Task<void> _loadData();
    bool isExpanded(const QString &itemId) const { return _expanded.contains(itemId); }
    void toggleExpand(const QString &itemId);
    QCoro::Task<void> toggleTaskStatus(TodoItemData item, QString status);
    QCoro::Task<void> deleteTask(TodoItemData item);
    QCoro::Task<void> addTask(QString title, QString content);
    QCoro::Task<void> toggleTopicStatus(QString status);
    QCoro::Task<void> deleteTopic();
    void enterEditMode();
    void cancelEdit();
    QCoro::Task<void> save();

private:
    agent::CachedAgentProxy &_proxy() const;
    void _toast(const QString &text) const;

    // Not owned; the QPointer turns null when the proxy is destroyed, which _proxy() reports as an
    // exception.
    QPointer<agent::CachedAgentProxy> _agentProxy;
    QString _employeeId;
    QString _topicId;
    // The last content known to be stored; _titleText and _descriptionText are compared with it to
    // find unsaved changes.
    std::optional<TodoTopicData> _topic;
    QList<TodoItemData> _items;
    bool _isSaving = false;
    bool _isEditing = false;
    QString _titleText;
    QString _descriptionText;
    // Ids of the expanded items. Being keyed by id and not by row, the state survives a reload
    // that replaces _items.
    QSet<QString> _expanded;
};

} // namespace tavrio
