/*
 * Registers a handler for each share call on the fake server and answers from the members of
 * ShareCloud, so a test arranges a case by setting those members and checks the outcome by reading
 * them. Creating, updating and deleting change the share map, while lookups go by share uuid or by
 * note uuid. signIn() has to run before code that goes through the process-wide user service can
 * reach this server; methods() then tells which share calls arrived.
 */
#include "app/tests/view/desktop/note_share/share_cloud.h"

#include "app/tests/support/timed_wait.h"

#include <stdexcept>
#include "cloud_client/src/user_service.h"

namespace tavrio::test {

using cloud_client::ZoltNoteShare;
using cloud_client::test::FakeCloudServer;

namespace {

const QString kGroup = QStringLiteral("zoltNoteShare");

QString textOf(const base::Json &body, const char *key)
{
    // A missing or non-string field becomes a null QString, so a malformed body ends in a failed
    // lookup instead of a JSON exception.
    return body.contains(key) && body[key].is_string() ? QString::fromStdString(body[key].get<std::string>()) : QString();
}

} // namespace

ShareCloud::ShareCloud()
{
    // The pointer leads into the map itself, so updateShare can edit in place; it must not be kept
    // across an insert or remove. The handlers hold `this`, so the object has to stay where it was
    // built.
    const auto find = [this](const QString &uuid) -> ZoltNoteShare * {
        auto it = shares.find(uuid);
        return it == shares.end() || it->deleted ? nullptr : &*it;
    };
    server.on(kGroup, QStringLiteral("getSharePublicUrl"), [this](const FakeCloudServer::Call &) {
        return FakeCloudServer::json(publicUrl.isEmpty() ? base::Json() : base::Json(publicUrl.toStdString()));
    });
    server.on(kGroup, QStringLiteral("queryShare"), [this](const FakeCloudServer::Call &call) {
        const QString noteId = textOf(call.body, "uuid");
        for (const auto &share : std::as_const(shares))
            if (!share.deleted && share.noteId.toString() == noteId)
                return FakeCloudServer::json(share.toJson());
        return FakeCloudServer::json(base::Json());
    });
    server.on(kGroup, QStringLiteral("createShare"), [this](const FakeCloudServer::Call &call) {
        ZoltNoteShare share = ZoltNoteShare::fromJson(call.body["share"]);
        // The id comes from the counter and the owner is the account number used in signIn(),
        // whatever the client sent for either.
        share.id = nextId++;
        share.userId = 42;
        shares.insert(share.uuid.toString(), share);
        return FakeCloudServer::json(share.toJson());
    });
    server.on(kGroup, QStringLiteral("updateShare"), [this, find](const FakeCloudServer::Call &call) {
        // Tested before the body is decoded, so a forced failure leaves the stored share as it
        // was.
        if (failUpdateWith)
            return FakeCloudServer::json({{"code", *failUpdateWith}, {"message", "分享不存在"}});
        const ZoltNoteShare edited = ZoltNoteShare::fromJson(call.body["share"]);
        ZoltNoteShare *stored = find(edited.uuid.toString());
        if (!stored)
            return FakeCloudServer::json({{"code", 404}, {"message", "分享不存在"}});
        // Just these two fields are taken over; a change to the note id or owner in the request
        // has no effect.
        stored->isPublic = edited.isPublic;
        stored->password = edited.password;
        return FakeCloudServer::json({{"code", 200}, {"data", {{"id", *stored->id}}}});
    });
    server.on(kGroup, QStringLiteral("deleteShare"), [this](const FakeCloudServer::Call &call) {
        for (const auto &uuid : call.body["uuidList"])
            shares.remove(QString::fromStdString(uuid.get<std::string>()));
        return FakeCloudServer::json({{"code", 200}});
    });
    server.on(kGroup, QStringLiteral("isPublic"), [find](const FakeCloudServer::Call &call) {
        const ZoltNoteShare *share = find(textOf(call.body, "uuid"));
        return FakeCloudServer::json(share && share->isPublic);
    });
    server.on(kGroup, QStringLiteral("checkPassword"), [find](const FakeCloudServer::Call &call) {
        const ZoltNoteShare *share = find(textOf(call.body, "uuid"));
        // A share without a password matches nothing, not even a request that leaves out "pwd".
        return FakeCloudServer::json(share && !share->password.value_or(QString()).isEmpty()
                                     && share->password == textOf(call.body, "pwd"));
    });
    server.on(kGroup, QStringLiteral("queryShareNote"), [this, find](const FakeCloudServer::Call &call) {
        const ZoltNoteShare *share = find(textOf(call.body, "uuid"));
        if (!share || (!share->isPublic && share->password != textOf(call.body, "pwd")))
            return FakeCloudServer::json(base::Json());
        const auto note = notes.find(share->noteId.toString());
        return FakeCloudServer::json(note == notes.end() ? base::Json() : note->toJson());
    });
}

ShareCloud::~ShareCloud()
{
    // The service was given a pointer to `store`, so it is reset here, while the members still
    // exist.
    cloud_client::UserServiceImpl::resetForTesting();
}

void ShareCloud::signIn()
{
    server.addAccount(QStringLiteral("a@example.com"), QStringLiteral("pw"), 42);
    auto &users = cloud_client::UserServiceImpl::instance();
    users.setConfigStore(&store);
    users.setOfficialServerUrl(server.baseUrl());
    // A throw stops the test at the sign-in instead of letting later checks fail for an unclear
    // reason.
    if (!tavrio::test::finishWithin(users.login(QStringLiteral("a@example.com"), QStringLiteral("pw")), 10'000))
        throw std::runtime_error("the fake cloud server refused the sign-in");
}

QStringList ShareCloud::methods() const
{
    QStringList names;
    for (const auto &call : server.calls)
        if (call.group == kGroup)
            names << call.method;
    return names;
}

} // namespace tavrio::test
