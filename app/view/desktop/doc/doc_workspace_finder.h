#pragma once

#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class DocServiceImpl;

// Where the document workspace opens: a repository, its group and its first document.
struct DocWorkspaceTarget
{
    QString repoId;
    std::optional<QString> groupId;
    std::optional<QString> nodeId;

    QString path() const;
    // The navigation's extra map; empty without group and node.
    QVariantMap extra() const;
};

// Picks the repository the workspace entry opens (a recently opened one, else
// the most recently updated of all) and makes a first one when there is none.
class DocWorkspaceFinder final
{
public:
    static inline const QString kRepoTitle = QStringLiteral("新文档仓库");
    static inline const QString kGroupTitle = QStringLiteral("默认分组");
    static inline const QString kNodeTitle = QStringLiteral("新文档");
    static inline const QString kCreateFailed = QStringLiteral("Failed to create document repository.");
    static constexpr int kRecentLimit = 8;
    static constexpr int kListLimit = 20;

    explicit DocWorkspaceFinder(QString spaceId);

    QCoro::Task<std::optional<DocWorkspaceTarget>> findWorkspace();
    // None when the repository does not exist; a missing one leaves the recent list if asked.
    QCoro::Task<std::optional<DocWorkspaceTarget>> targetFor(QString repoId, bool removeMissingRecent = false);
    QCoro::Task<bool> repoExists(QString repoId);
    QCoro::Task<std::optional<QString>> defaultGroupForRepo(QString repoId);
    QCoro::Task<std::optional<QString>> defaultNodeForGroup(QString groupId);
    QCoro::Task<std::optional<QString>> firstRepositoryId();
    // A repository with a default group and a first document; fails when nothing could be made.
    QCoro::Task<std::optional<DocWorkspaceTarget>> createWorkspace();

private:
    DocServiceImpl &docService() const;

    QString _spaceId;
};

} // namespace tavrio
