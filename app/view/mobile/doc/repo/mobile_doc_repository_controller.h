#pragma once

#include "cloud_client/src/protocol/doc_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class DocGroupWriteFollower;
class DocServiceImpl;
struct EditEvent;

// One repository of the mobile layout: its information, its folders in
// display order with their document counts, and the reorder mode.
class MobileDocRepositoryController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    explicit MobileDocRepositoryController(QString docRepoId, QObject *parent = nullptr);
    ~MobileDocRepositoryController() override;

    const QString docRepoId;
    std::optional<cloud_client::DuvuZirRepository> repository;
    QList<cloud_client::DuvuZirGroup> groups;
    QHash<QString, int> groupDocCounts;
    bool isSorting = false;

    int docCountFor(const cloud_client::DuvuZirGroup &group) const;
    int docCount() const;
    QStringList tags() const;
    // The folder's orderIndex, else its row id, else 0.
    static qint64 sortKey(const cloud_client::DuvuZirGroup &group);

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    QCoro::Task<void> queryDocRepo();
    QCoro::Task<void> queryGroupList();
    QCoro::Task<void> updateGroup(cloud_client::DuvuZirGroup group);
    QCoro::Task<void> deleteGroup(cloud_client::DuvuZirGroup group);
    void toggleSortingMode();
    // Indexes as a reorderable list reports them: the new index counts the
    // places before the moved folder is taken out.
    void reorderGroups(int oldIndex, int newIndex);

private:
    DocServiceImpl &docService();
    void listenForDeletions(QWidget *context);
    // A document, folder or the repository itself deleted on another device.
    void onDeletedElsewhere(const EditEvent &event);
    QCoro::Task<void> fetchGroupDocCounts(QList<cloud_client::DuvuZirGroup> groups);
    QCoro::Task<void> readGroupsIfMounted();
    QCoro::Task<void> reloadAfterOwnGroupWrite();

    DocServiceImpl *_docService = nullptr;
    QString _spaceId;
    QPointer<QWidget> _context;
    // Folders written by anyone, this page included, and what changes their counts reach
    // the list through it, many of one turn in one reload.
    DocGroupWriteFollower *_groupFollower = nullptr;
};

} // namespace tavrio
