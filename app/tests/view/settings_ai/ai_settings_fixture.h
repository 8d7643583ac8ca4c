#pragma once

#include "base/testing/temp_home.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace tavrio {
class DesktopDialogHost;
}

namespace tavrio::test {

// Catches the links the views open, so nothing reaches a real browser.
class LinkCatcher final : public QObject
{
    Q_OBJECT

public:
    LinkCatcher();
    ~LinkCatcher() override;
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url);
};

// A temporary configuration store with space "sp" current, the app's theme,
// a window to open dialogs over, and every console and log line kept so a
// test can check that no secret reached them.
class AISettingsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog host opened last over the window; null when none shows.
    static DesktopDialogHost *openHost();
    static DesktopDialogHost *waitForHost(int ms = 5000);
    // Runs the event loop for a while.
    static void settle(int ms = 50);
    static bool waitFor(const std::function<bool()> &done, int ms = 10000);
    // The enabled-or-not button under `root` whose text or name is `text`.
    static QAbstractButton *button(QWidget *root, const QString &text);
    static void click(QWidget *root, const QString &text);
    // Types into the line edit whose accessible name is `name`, replacing its text.
    static void type(QWidget *root, const QString &name, const QString &text);
    // Writes `widget` to the PNG folder the tests share.
    static QString savePng(QWidget *widget, const QString &name);
    static QString pngFolder();
    void expectNoSecret(const QString &secret) const;

    base::test::TempHome home;
    QWidget window;
    QStringList lines;
};

} // namespace tavrio::test
