#pragma once

#include "cloud_client/src/protocol/doc_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class DocServiceImpl;

// Which repository a document page shows, its groups in display order and the
// selected group. The last loaded repository of each space is kept for the
// next page of the same repository.
class DocGroupTabController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    DocGroupTabController(QString spaceId, std::optional<QString> docRepoId, std::optional<QString> docGroupId,
                          QObject *parent = nullptr);
    ~DocGroupTabController() override;

    const std::optional<QString> &docRepoId() const { return _docRepoId; }
    const std::optional<QString> &docGroupId() const { return _docGroupId; }
    const std::optional<cloud_client::DuvuZirGroup> &selectedGroup() const { return _selectedGroup; }
    const std::optional<cloud_client::DuvuZirRepository> &repository() const { return _repository; }
    const QList<cloud_client::DuvuZirGroup> &groups() const { return _groups; }
    bool loaded() const { return _loaded; }
    // Loaded, a repository was asked for, and it does not exist.
    bool isWorkspaceUnavailable() const;

    void restoreStateFromCache();
    QCoro::Task<void> refresh();
    QCoro::Task<void> queryDocRepo();
    QCoro::Task<void> queryDocGroupList();
    void syncSelectedGroup(const QString &groupId);

    static qint64 sortKey(const cloud_client::DuvuZirGroup &group);
    static void sortForDisplay(QList<cloud_client::DuvuZirGroup> &groups);
    // Drops the kept repositories of every space.
    static void clearCache();

private:
    DocServiceImpl &docService() const;
    void resolveSelectedGroup();
    void rememberCurrentRepository();
    void writeCache();

    QString _spaceId;
    std::optional<QString> _docRepoId;
    std::optional<QString> _docGroupId;
    std::optional<cloud_client::DuvuZirGroup> _selectedGroup;
    std::optional<cloud_client::DuvuZirRepository> _repository;
    bool _loaded = false;
    QList<cloud_client::DuvuZirGroup> _groups;
};

} // namespace tavrio
