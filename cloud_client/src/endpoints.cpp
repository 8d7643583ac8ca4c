/*
 * Wraps the server's methods in typed calls: each one packs its arguments into a JSON object under
 * the server's parameter names and passes it to Client::call with the group and method name. These
 * are plain functions that return the task of call, not coroutines. Their reference parameters are
 * encoded before they return, so callers may pass temporaries. Making one a coroutine that uses
 * its parameters after a wait would break that.
 */
#include "cloud_client/src/endpoints.h"

#include "cloud_client/src/client.h"
#include "cloud_client/src/runtime/value_encoder.h"

namespace cloud_client {

using wire::encode;

namespace {

// Starts as an object and not as null, because callServerEndpoint replaces anything else by an
// empty object.
base::Json args() { return base::Json::object(); }

} // namespace

// The keys set here are part of the wire format; renaming one changes what the server receives,
// while the parameter names are free.
QCoro::Task<ZoltResponse> EndpointUnifiedQuery::queryPage(const QString &dataType, qint64 page,
                                                          qint64 pageSize) const
{
    base::Json a = args();
    a["dataType"] = encode(dataType);
    a["page"] = page;
    a["pageSize"] = pageSize;
    return client().call<ZoltResponse>(name(), QStringLiteral("queryPage"), std::move(a));
}

QCoro::Task<ZoltResponse> EndpointUnifiedQuery::queryCount(const std::optional<QString> &dataType) const
{
    base::Json a = args();
    // The key is set for nullopt too, so the server is always sent a dataType entry.
    a["dataType"] = encode(dataType);
    return client().call<ZoltResponse>(name(), QStringLiteral("queryCount"), std::move(a));
}

// An optional result lets the caller tell "no such record" from a failed call, which throws
// instead.
QCoro::Task<std::optional<ZoltFile>> EndpointZoltFile::queryFileInfo(const QString &fileId) const
{
    base::Json a = args();
    a["fileId"] = encode(fileId);
    return client().call<std::optional<ZoltFile>>(name(), QStringLiteral("queryFileInfo"), std::move(a));
}

QCoro::Task<std::optional<ZoltNote>> EndpointZoltNoteShare::queryShareNote(const QString &uuid,
                                                                           const QString &pwd) const
{
    base::Json a = args();
    a["uuid"] = encode(uuid);
    a["pwd"] = encode(pwd);
    return client().call<std::optional<ZoltNote>>(name(), QStringLiteral("queryShareNote"), std::move(a));
}

// The result has three states, so test the value and not just the optional: an optional holding
// false is itself true in a condition, and "if (result)" would take a wrong password for a right
// one.
QCoro::Task<std::optional<bool>> EndpointZoltNoteShare::checkPassword(const QString &uuid,
                                                                      const QString &pwd) const
{
    base::Json a = args();
    a["uuid"] = encode(uuid);
    a["pwd"] = encode(pwd);
    return client().call<std::optional<bool>>(name(), QStringLiteral("checkPassword"), std::move(a));
}

// As with checkPassword, nullopt and false are different answers.
QCoro::Task<std::optional<bool>> EndpointZoltNoteShare::isPublic(const QString &uuid) const
{
    base::Json a = args();
    a["uuid"] = encode(uuid);
    return client().call<std::optional<bool>>(name(), QStringLiteral("isPublic"), std::move(a));
}

QCoro::Task<std::optional<ZoltNoteShare>> EndpointZoltNoteShare::queryShare(const QString &uuid) const
{
    base::Json a = args();
    a["uuid"] = encode(uuid);
    return client().call<std::optional<ZoltNoteShare>>(name(), QStringLiteral("queryShare"), std::move(a));
}

QCoro::Task<std::optional<QString>> EndpointZoltNoteShare::getSharePublicUrl() const
{
    // Without arguments call starts from an empty object, so the body sent is just
    // {"method":"getSharePublicUrl"}.
    return client().call<std::optional<QString>>(name(), QStringLiteral("getSharePublicUrl"));
}

// Answers the share itself, whereas updateShare and deleteShare answer a ZoltResponse.
QCoro::Task<std::optional<ZoltNoteShare>> EndpointZoltNoteShare::createShare(const ZoltNoteShare &share) const
{
    base::Json a = args();
    a["share"] = encode(share);
    return client().call<std::optional<ZoltNoteShare>>(name(), QStringLiteral("createShare"), std::move(a));
}

// A task that ends without an exception only means HTTP status 200; the outcome of the operation
// is in the response's code and must be checked separately.
QCoro::Task<ZoltResponse> EndpointZoltNoteShare::updateShare(const ZoltNoteShare &share) const
{
    base::Json a = args();
    a["share"] = encode(share);
    return client().call<ZoltResponse>(name(), QStringLiteral("updateShare"), std::move(a));
}

// Sends the whole list in one call, and an empty list is sent as well.
QCoro::Task<ZoltResponse> EndpointZoltNoteShare::deleteShare(const QStringList &uuidList) const
{
    base::Json a = args();
    a["uuidList"] = encode(uuidList);
    return client().call<ZoltResponse>(name(), QStringLiteral("deleteShare"), std::move(a));
}

QCoro::Task<std::optional<ZoltUserInfo>> EndpointZoltUser::getUserInfo() const
{
    return client().call<std::optional<ZoltUserInfo>>(name(), QStringLiteral("getUserInfo"));
}

QCoro::Task<ZoltResponse> EndpointZoltUser::updateUserInfo(const ZoltUserInfo &userInfo) const
{
    base::Json a = args();
    a["userInfo"] = encode(userInfo);
    return client().call<ZoltResponse>(name(), QStringLiteral("updateUserInfo"), std::move(a));
}

QCoro::Task<ZoltResponse> EndpointZoltbakStorage::createFolder(const QString &path) const
{
    base::Json a = args();
    a["path"] = encode(path);
    return client().call<ZoltResponse>(name(), QStringLiteral("createFolder"), std::move(a));
}

QCoro::Task<ZoltResponse> EndpointZoltbakStorage::deleteFolder(const QString &path) const
{
    base::Json a = args();
    a["path"] = encode(path);
    return client().call<ZoltResponse>(name(), QStringLiteral("deleteFolder"), std::move(a));
}

QCoro::Task<ZoltResponse> EndpointZoltbakStorage::deleteFile(const QString &remotePath) const
{
    base::Json a = args();
    // The key is "remotePath" here, while the folder calls and listFiles use "path".
    a["remotePath"] = encode(remotePath);
    return client().call<ZoltResponse>(name(), QStringLiteral("deleteFile"), std::move(a));
}

QCoro::Task<ZoltResponse> EndpointZoltbakStorage::listFiles(const QString &path, bool recursive) const
{
    base::Json a = args();
    a["path"] = encode(path);
    // Sent even when it is false, so the server's own default never applies.
    a["recursive"] = recursive;
    return client().call<ZoltResponse>(name(), QStringLiteral("listFiles"), std::move(a));
}

} // namespace cloud_client
