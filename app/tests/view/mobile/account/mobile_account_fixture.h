#pragma once

#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"

#include <QStringList>
#include <QWidget>

namespace tavrio::test {

// A 390 × 844 routed window over the loopback cloud server with one account
// (a@example.com / secret-pw, id 7). Every toast shown is recorded in order.
class MobileAccountFixture
{
public:
    explicit MobileAccountFixture(bool dark);
    ~MobileAccountFixture();

    // Opens a page over the current one, as the pages themselves do.
    void open(const QString &route, const QVariantMap &extra = {});
    QWidget *page() const { return shell.page(); }
    template <typename T>
    T *pageAs() const
    {
        QWidget *p = page();
        if (auto *direct = qobject_cast<T *>(p))
            return direct;
        return p ? p->findChild<T *>() : nullptr;
    }
    template <typename T>
    T *waitForPage(int ms = 10000) const
    {
        T *found = nullptr;
        MobileShellFixture::waitFor([&] { return (found = pageAs<T>()) != nullptr && found->isVisible(); }, ms);
        return found;
    }
    QString path() const;
    QStringList backKeys() const;
    QString storedLogin() const;
    void signIn();
    void serveProfile(const QString &nickname, const QString &signature);
    // Calls of the server to one method of a group.
    QList<cloud_client::test::FakeCloudServer::Call> callsTo(const QString &group, const QString &method) const;

    static void type(QWidget *field, const QString &text);
    static void tap(QWidget *widget) { MobileShellFixture::tap(widget); }
    static bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        return MobileShellFixture::waitFor(done, ms);
    }
    QString savePng(QWidget *widget, const QString &name) const { return shell.savePng(widget, name); }

    cloud_client::test::FakeCloudServer server;
    MobileShellFixture shell;
    QStringList toasts;
    QMetaObject::Connection toastFeed;
    base::Json profile;
    base::Json updateAnswer = {{"code", 200}};
    QList<base::Json> updates;
};

} // namespace tavrio::test
