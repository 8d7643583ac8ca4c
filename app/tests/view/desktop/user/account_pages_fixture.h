#pragma once

#include "app/tests/fakes/fake_image_host.h"
#include "base/testing/temp_home.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"

#include <QWidget>

#include <functional>

namespace tavrio {
class DesktopDialogHost;
}

namespace tavrio::test {

// A routed window over the loopback cloud server, with a loopback picture host
// for the avatars, in the light or the dark theme.
class AccountPagesFixture
{
public:
    explicit AccountPagesFixture(bool dark, const QString &start = QStringLiteral("/note"));
    ~AccountPagesFixture();

    QWidget *page() const;
    template<typename T>
    T *pageAs() const
    {
        return qobject_cast<T *>(page());
    }
    QString currentKey() const;
    QString storedLogin() const;
    void signIn(const QString &email = QStringLiteral("a@example.com"), const QString &password = QStringLiteral("secret-pw"));
    // Serves a profile for the account; `updates` counts the updates it got.
    void serveProfile(const QString &nickname, const QString &signature, const QString &avatar);

    // The topmost shown dialog whose frame is a T, within a deadline.
    template<typename T>
    T *waitForDialog(int ms = 5000) const
    {
        T *found = nullptr;
        waitFor([&] { return (found = topDialog<T>()) != nullptr; }, ms);
        return found;
    }
    template<typename T>
    T *topDialog() const
    {
        for (DesktopDialogHost *host : shownHosts()) {
            if (auto *dialog = qobject_cast<T *>(hostDialog(host)))
                return dialog;
        }
        return nullptr;
    }
    static bool waitFor(const std::function<bool()> &done, int ms = 10000);
    static void settle();
    // Writes the widget's picture as <name>_light or <name>_dark.
    void savePng(QWidget *widget, const QString &name) const;

    base::test::TempHome home;
    cloud_client::test::FakeCloudServer server;
    FakeImageHost images;
    QWidget window;
    base::Json profile;
    base::Json updateAnswer = {{"code", 200}};
    QList<base::Json> updates;
    bool dark;

private:
    static QList<DesktopDialogHost *> shownHosts();
    static QWidget *hostDialog(DesktopDialogHost *host);
};

} // namespace tavrio::test
