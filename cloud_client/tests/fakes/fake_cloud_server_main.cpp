// The loopback cloud server as a program, for running the app by hand against
// it: TAVRIO_OFFICIAL_SERVER_URL=<printed address> build/app/tavrio
#include "cloud_client/tests/fakes/fake_cloud_server.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Has to exist before the server is built, since Qt's sockets and event delivery depend on the
    // application object.
    QCoreApplication app(argc, argv);
    cloud_client::test::FakeCloudServer server;
    // The handlers below share this by reference. It stays the empty object, answered as JSON
    // null, until updateUserInfo or an avatar upload fills it.
    base::Json profile = base::Json::object();
    server.on(QStringLiteral("zoltUser"), QStringLiteral("getUserInfo"),
              [&](const auto &) { return cloud_client::test::FakeCloudServer::json(profile.empty() ? base::Json() : profile); });
    server.on(QStringLiteral("zoltUser"), QStringLiteral("updateUserInfo"), [&](const auto &call) {
        profile = call.body["userInfo"];
        return cloud_client::test::FakeCloudServer::json({{"code", 200}});
    });
    server.on(QStringLiteral("cloudStorage"), QStringLiteral("uploadAvatar"), [&](const auto &call) {
        if (profile.is_object())
            profile["avatar"] = "avatar.png";
        std::printf("avatar upload: %lld bytes\n", qint64(call.rawBody.size()));
        std::fflush(stdout);
        return cloud_client::test::FakeCloudServer::json({{"code", 200}});
    });
    std::printf("%s\ncode: %s\n", qPrintable(server.baseUrl()), qPrintable(server.verificationCode));
    // stdout is fully buffered when piped, so without the flush the address would stay unseen
    // while app.exec() runs.
    std::fflush(stdout);
    return app.exec();
}
