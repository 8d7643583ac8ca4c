/*
 * Runs two spaces, each with its own local directory, against one shared remote folder, so a test
 * can write in one and wait for the result in the other. SetUp registers both spaces and makes `a`
 * the current one, syncUntil moves data between them, and the static helpers read and steer an
 * open editor. Messages about kept versions from both spaces gather in one list. Windows have to
 * go before the app singletons are reset, and TearDown keeps that order.
 */
#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/support/webdav_space.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "backup/tests/remote_peers.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace tavrio::test {

// Two devices of one person, each a space of its own over one WebDAV folder on
// loopback (rclone): what one writes reaches the other by a real upload and
// download. Toasts of kept versions are collected with the space they belong to.
class TwoHomesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetAppSingletonsForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceReceivers::install();
        // A skip returns from SetUp here, before any space is added, but TearDown still runs, so
        // it has to cope with no windows and no spaces.
        auto *peer = backup::test::WebDavPeer::instance();
        if (!peer)
            GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
        // One URL given to both spaces is what joins them; their local directories differ, since
        // each is named after the space's id.
        const QString url = peer->makeFolder("two-homes").url;
        for (const QString &id : {a, b})
            base::test::wait(SpaceConfigService::instance().addConfig(webDavSpace(id, home.file(id), url)));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(a));
        useTheme(false);
        // With `owner` as the context object the connection ends when the fixture is destroyed, so
        // a later notice cannot call into freed members.
        QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::localVersionsKept, &owner,
                         [this](const QString &space, const QStringList &, const QString &message) {
            toasts.append({space, message});
        });
        // Both signals feed the same list, which keeps the order of arrival but not which signal a
        // message came from.
        QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, &owner,
                         [this](const QString &space, const QString &, const QString &message) {
            toasts.append({space, message});
        });
    }
    void TearDown() override
    {
        // Pages go first, then detached content work gets up to 20 seconds to finish, because that
        // work may still use the singletons reset on the last line.
        windows.clear();
        window.reset();
        waitUntil([] { return content::runningDetached() == 0; }, 20000);
        resetAppSingletonsForTesting();
    }

    // Uploads what `from` wrote and downloads it on `to` until `done` holds. A round
    // that fails (on a busy machine the server may close a connection mid-answer) is
    // retried, as the next sync fetches again; the last reason is printed.
    bool syncUntil(const QString &from, const QString &to, const std::function<bool()> &done)
    {
        // Keeps its text even when a later round succeeds, so the printed reason may come from an
        // earlier round than the final one.
        QString failed;
        const bool reached = waitUntil(
            [&] {
            try {
                base::test::wait(ZoltbakServiceImpl::getInstance(from).uploadAllData(false));
                base::test::wait(ZoltbakServiceImpl::getInstance(to).downloadAllData());
            } catch (const std::exception &e) {
                failed = QString::fromUtf8(e.what());
            }
            // Delivers what the download queued, so `done` looks at an up-to-date state. It is
            // asked after a failed round too, as the data may have arrived before the failure.
            QCoreApplication::processEvents();
            return done();
            },
            30000);
        if (!reached && !failed.isEmpty())
            std::printf("last failed sync round: %s\n", qPrintable(failed));
        return reached;
    }

    void openWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 640);
    }
    void showWindow()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    }
    // A window of its own per device, for a page of each open at once.
    QWidget *deviceWindow(int width = 900, int height = 640)
    {
        // The raw pointer handed out stays valid when more windows are added: the vector moves the
        // unique_ptrs, not the widgets.
        windows.push_back(std::make_unique<QWidget>());
        windows.back()->resize(width, height);
        return windows.back().get();
    }

    static QStringList linesOf(editor::YsEditController *editor)
    {
        // A null editor gives an empty list, so this can be polled while a page is still opening.
        QStringList texts;
        if (editor)
            for (const auto &block : editor->blockManager().blocks)
                texts << block->element()->getText();
        return texts;
    }
    static void putCaret(editor::YsEditController *editor, int block, qint64 offset)
    {
        // The index is not checked, so `block` must name an existing block.
        auto &at = *editor->blockManager().blocks[std::size_t(block)];
        auto position = at.getCursorPosition(editor::TextPosition{offset});
        // The position is asked of a single block, so its index within the document is filled in
        // here before the cursor moves.
        position.blockIndex = block;
        editor->updateCursor(position, false, true);
    }
    static void putCaretAtEnd(editor::YsEditController *editor)
    {
        // Needs at least one block; on an empty document back() would be undefined.
        const int last = int(editor->blockManager().blocks.size()) - 1;
        putCaret(editor, last, editor->blockManager().blocks.back()->length());
    }
    static std::optional<std::pair<int, qint64>> caretOf(editor::YsEditController *editor)
    {
        const auto &at = editor->cursorState().cursorPosition();
        if (!at || !at->blockIndex || !at->textPosition)
            return std::nullopt;
        return std::make_pair(*at->blockIndex, at->textPosition->offset);
    }
    static QString para(const QString &text)
    {
        // The text goes into the JSON as it is, so a quote or backslash must already be escaped by
        // the caller.
        return QStringLiteral(R"({"type":"text","level":0,"text":"%1"})").arg(text);
    }
    // Two blocks x and y become [x,y], and an empty list becomes [].
    static QString doc(const QStringList &blocks) { return u'[' + blocks.join(u',') + u']'; }

    base::test::TempHome home;
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    QObject owner;
    QList<std::pair<QString, QString>> toasts; // space, message
    std::unique_ptr<QWidget> window;
    std::vector<std::unique_ptr<QWidget>> windows;
};

} // namespace tavrio::test
