#include "app/service/import/local_import_source.h"
#include "app/service/import/server_import_source.h"
#include "app/service/import/space_import_source.h"

#include <QHashFunctions>

namespace tavrio {

namespace {

base::Json optionalText(const std::optional<QString> &text)
{
    return text ? base::Json(text->toStdString()) : base::Json(nullptr);
}

QString describe(const char *className, const ImportSource &source)
{
    return QString::fromLatin1(className) + QStringLiteral("(id: ") + source.sourceId() + QStringLiteral(", name: ")
        + source.sourceName() + QStringLiteral(", stats: ") + source.stats().toString() + u')';
}

} // namespace

ImportSource::~ImportSource() = default;

LocalImportSource::LocalImportSource(qint64 localUserId, QString dbPath, std::optional<QString> email,
                                     std::optional<QString> userName, DataStats stats)
    : _localUserId(localUserId), _dbPath(std::move(dbPath)), _email(std::move(email)), _userName(std::move(userName)),
      _stats(stats)
{
}

QString LocalImportSource::sourceId() const
{
    return QStringLiteral("local_") + QString::number(_localUserId);
}

QString LocalImportSource::sourceName() const
{
    if (_email)
        return *_email;
    if (_userName)
        return *_userName;
    return QStringLiteral("用户 ") + QString::number(_localUserId);
}

base::Json LocalImportSource::toJson() const
{
    return base::Json{{"localUserId", _localUserId},
                      {"dbPath", _dbPath.toStdString()},
                      {"email", optionalText(_email)},
                      {"userName", optionalText(_userName)},
                      {"dataStats", _stats.toJson()}};
}

QString LocalImportSource::toString() const
{
    return describe("LocalImportSource", *this);
}

bool LocalImportSource::equals(const ImportSource &other) const
{
    const auto *local = dynamic_cast<const LocalImportSource *>(&other);
    return local && local->sourceId() == sourceId() && local->_stats == _stats;
}

size_t LocalImportSource::hash() const
{
    return qHashMulti(0, sourceId(), _stats);
}

SpaceImportSource::SpaceImportSource(QString spaceId, QString spaceName, QString storagePath, DataStats stats,
                                     std::optional<base::DateTime> createTime)
    : _spaceId(std::move(spaceId)), _spaceName(std::move(spaceName)), _storagePath(std::move(storagePath)),
      _stats(stats), _createTime(createTime)
{
}

QString SpaceImportSource::sourceId() const
{
    return QStringLiteral("space_") + _spaceId;
}

base::Json SpaceImportSource::toJson() const
{
    return base::Json{{"spaceId", _spaceId.toStdString()},
                      {"spaceName", _spaceName.toStdString()},
                      {"storagePath", _storagePath.toStdString()},
                      {"dataStats", _stats.toJson()},
                      {"createTime", _createTime ? base::Json(_createTime->toIso8601().toStdString()) : base::Json(nullptr)}};
}

QString SpaceImportSource::toString() const
{
    return describe("SpaceImportSource", *this);
}

bool SpaceImportSource::equals(const ImportSource &other) const
{
    const auto *space = dynamic_cast<const SpaceImportSource *>(&other);
    return space && space->_spaceId == _spaceId;
}

size_t SpaceImportSource::hash() const
{
    return qHash(_spaceId);
}

ServerImportSource::ServerImportSource(ImportAccount account, DataStats stats)
    : _account(std::move(account)), _stats(stats)
{
}

QString ServerImportSource::sourceId() const
{
    return QStringLiteral("server_") + _account.uuid.value_or(QString());
}

QString ServerImportSource::sourceName() const
{
    return _account.username + u'@' + _account.server;
}

base::Json ServerImportSource::toJson() const
{
    return base::Json{{"account", _account.toJson()}, {"dataStats", _stats.toJson()}};
}

QString ServerImportSource::toString() const
{
    return describe("ServerImportSource", *this);
}

bool ServerImportSource::equals(const ImportSource &other) const
{
    const auto *server = dynamic_cast<const ServerImportSource *>(&other);
    return server && server->_account.uuid == _account.uuid;
}

size_t ServerImportSource::hash() const
{
    return qHash(_account);
}

} // namespace tavrio
