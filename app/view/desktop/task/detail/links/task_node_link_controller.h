#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class TaskService;

// The reference links of the open task item, oldest first, with the add
// row's two inputs. The inputs keep their text when another item opens.
class TaskNodeLinkController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskNodeLinkController)

public:
    using Item = cloud_client::ZoltTaskNode;
    using Link = cloud_client::ZoltTaskNodeLink;

    explicit TaskNodeLinkController(QObject *parent = nullptr);
    ~TaskNodeLinkController() override;

    // Opens the item; an older generation than the last one is ignored, and
    // a list answered for an older item is dropped.
    void openTaskNode(const Item &node, quint64 generation);
    QCoro::Task<void> setTaskNodeId(QString uuid);

    const std::optional<QString> &taskNodeId() const { return _taskNodeId; }
    const QList<Link> &links() const { return _links; }
    const QString &titleInput() const { return _title; }
    const QString &addressInput() const { return _address; }
    void setTitleInput(const QString &text);
    void setAddressInput(const QString &text);

    QCoro::Task<void> fetchLinkList();
    // Nothing unless both inputs hold text (blanks count).
    QCoro::Task<void> addLink();
    // The link as stored now, so a choice made on the list shown changes only
    // what it changes; none when it was deleted meanwhile, which is told.
    QCoro::Task<std::optional<Link>> storedLink(QString uuid);
    // Writes the edited title and address onto the link as stored now.
    QCoro::Task<void> updateTaskNodeLink(Link link);
    QCoro::Task<void> deleteTaskLink(Link link);

    // Oldest first by createTime; a link without one counts as made now.
    static void sortOldestFirst(QList<Link> &links);

Q_SIGNALS:
    void updateView();
    void inputsChanged();
    void noticeRequested(const QString &text);

private:
    TaskService &_taskService;
    std::optional<QString> _taskNodeId;
    QList<Link> _links;
    QString _title;
    QString _address;
    quint64 _generation = 0;
    quint64 _loads = 0;
};

} // namespace tavrio
