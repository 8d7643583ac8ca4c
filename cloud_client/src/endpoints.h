#pragma once

#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace cloud_client {

class Client;

// One endpoint group of the cloud server; its wire name is the client's field name.
class EndpointRef
{
public:
    EndpointRef(Client &client, const QString &name) : _client(client), _name(name) {}
    const QString &name() const { return _name; }
    Client &client() const { return _client; }

private:
    Client &_client;
    QString _name;
};

class EndpointUnifiedQuery final : public EndpointRef
{
public:
    using EndpointRef::EndpointRef;
    // data holds "list", "totalCount", "pageTotal", "page", "pageSize".
    QCoro::Task<ZoltResponse> queryPage(const QString &dataType, qint64 page, qint64 pageSize) const;
    // data holds "counts"; a null data type asks for every type.
    QCoro::Task<ZoltResponse> queryCount(const std::optional<QString> &dataType = std::nullopt) const;
};

class EndpointZoltFile final : public EndpointRef
{
public:
    using EndpointRef::EndpointRef;
    QCoro::Task<std::optional<ZoltFile>> queryFileInfo(const QString &fileId) const;
};

class EndpointZoltNoteShare final : public EndpointRef
{
public:
    using EndpointRef::EndpointRef;
    QCoro::Task<std::optional<ZoltNote>> queryShareNote(const QString &uuid, const QString &pwd) const;
    QCoro::Task<std::optional<bool>> checkPassword(const QString &uuid, const QString &pwd) const;
    QCoro::Task<std::optional<bool>> isPublic(const QString &uuid) const;
    QCoro::Task<std::optional<ZoltNoteShare>> queryShare(const QString &uuid) const;
    // nullopt when the server gives none; the note service then uses its own address.
    QCoro::Task<std::optional<QString>> getSharePublicUrl() const;
    QCoro::Task<std::optional<ZoltNoteShare>> createShare(const ZoltNoteShare &share) const;
    QCoro::Task<ZoltResponse> updateShare(const ZoltNoteShare &share) const;
    QCoro::Task<ZoltResponse> deleteShare(const QStringList &uuidList) const;
};

class EndpointZoltUser final : public EndpointRef
{
public:
    using EndpointRef::EndpointRef;
    QCoro::Task<std::optional<ZoltUserInfo>> getUserInfo() const;
    QCoro::Task<ZoltResponse> updateUserInfo(const ZoltUserInfo &userInfo) const;
};

// Backup storage on the cloud server; listFiles' data holds "files" [{path, isDir}].
class EndpointZoltbakStorage final : public EndpointRef
{
public:
    using EndpointRef::EndpointRef;
    QCoro::Task<ZoltResponse> createFolder(const QString &path) const;
    QCoro::Task<ZoltResponse> deleteFolder(const QString &path) const;
    QCoro::Task<ZoltResponse> deleteFile(const QString &remotePath) const;
    QCoro::Task<ZoltResponse> listFiles(const QString &path, bool recursive = false) const;
};

// Groups the program calls no method of.
using EndpointUpload = EndpointRef;
using EndpointDuvuZirContent = EndpointRef;
using EndpointDuvuZir = EndpointRef;
using EndpointZoltLink = EndpointRef;
using EndpointZoltNote = EndpointRef;
using EndpointZoltTask = EndpointRef;
using EndpointZoltTaskNodeFile = EndpointRef;
using EndpointZoltTaskNodeIssue = EndpointRef;
using EndpointZoltTaskNodeLink = EndpointRef;
using EndpointZoltTaskNodeRecord = EndpointRef;
using EndpointZoltTaskStatistic = EndpointRef;

} // namespace cloud_client
