/*
 * Checks the mobile session list from stored conversations through to cards, menu, dialogs and
 * banner. A typical case writes conversations to the store, opens the tab, waits until the tiles
 * are shown, acts by touch, and then compares the cards with the controller's sessions or with the
 * store. Since changes reach the cards asynchronously, most steps poll with waitUntil and look the
 * tile up again each time. Two plain tests build an avatar and an unread badge on their own,
 * without the fixture.
 */
#include "app/tests/view/mobile/ai/sessions/mobile_sessions_fixture.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/session_list/session_list_scope.h"
#include "app/view/mobile/ai/message_tab/mobile_ai_message_page.h"
#include "app/view/mobile/ai/session_list/mobile_session_avatar.h"
#include "app/view/mobile/ai/session_list/mobile_session_banner.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_controller.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_page.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_texts.h"
#include "app/view/mobile/ai/session_list/mobile_session_tile.h"
#include "app/view/mobile/ai/session_list/mobile_session_unread_badge.h"
#include "app/view/mobile/main/mobile_bottom_nav.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/main/mobile_nav_item_button.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/user/mobile_user_page.h"
#include "app/view/mobile/user/mobile_user_pages.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "base/testing/wait.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/session_manager.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
using Kind = MobileSessionBanner::Kind;
using State = AIDeviceClient::ConnectionState;
namespace T = mobile_session_list_texts;

// SetUp is not extended here, so each case that wants the LAN setting on enables it before opening
// the tab. The banner case relies on starting without it.
class MobileSessionList : public MobileSessionsTest
{
protected:
    // Needs an open tab, as it uses sessions() unchecked; tile() below returns null when there is
    // no page or no such card.
    mobile::SessionListController *controller() const { return sessions()->controller(); }
    MobileSessionTile *tile(const QString &id) const { return sessions() ? sessions()->tile(id) : nullptr; }

    // Holds the finger on the card until its menu shows, then lets go.
    QStringList longPress(const QString &id)
    {
        // The card may be destroyed while the menu opens, for instance when the list is rebuilt,
        // so it is held by a QPointer and gets the release only if it still exists.
        QPointer<MobileSessionTile> t = tile(id);
        if (!t)
            return {};
        const QPoint at(60, t->height() / 2);
        QTest::mousePress(t, Qt::LeftButton, {}, at);
        // The button stays down until the sheet is up, because letting go early would make this a
        // tap instead of a hold.
        BottomSheetHost *host = shownSheet(3000);
        if (t)
            QTest::mouseRelease(t, Qt::LeftButton, {}, at);
        // Stays empty when no sheet came up or the popup is not an action sheet. On success the
        // sheet is left open, so the caller can go on to tap one of its rows.
        QStringList rows;
        if (auto *sheet = host ? qobject_cast<MobileActionSheet *>(host->dialog()) : nullptr)
            for (MobileActionSheetRow *row : sheet->rows())
                rows << row->text();
        return rows;
    }
    // Matches the button's exact text and returns null when the host is null or no button fits.
    QPushButton *dialogButton(DesktopDialogHost *host, const QString &text)
    {
        for (QPushButton *b : host ? host->findChildren<QPushButton *>() : QList<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Pinned sessions first, each group newest first: the order the list must show.
    static bool inListOrder(const QList<ChatSession> &list)
    {
        // Comparing neighbours is enough to prove the whole order, and a list of one or none
        // passes.
        for (int i = 1; i < list.size(); ++i) {
            // A pinned session after an unpinned one fails. Times are compared only within a
            // group, so a pinned session from 30 seconds ago may stand before an unpinned one from
            // 5 seconds ago: before is true, here is false, and neither check applies. Equal times
            // pass in either order.
            const bool before = isPinnedSession(list[i - 1]), here = isPinnedSession(list[i]);
            if (here && !before)
                return false;
            if (here == before && list[i - 1].updatedAt < list[i].updatedAt)
                return false;
        }
        return true;
    }
};

TEST_F(MobileSessionList, CardsShowWhoWhatAndWhenAndTheMenuPinsAndUnpinsInTheStore)
{
    setLanEnabled(true);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The pinned conversation is the oldest of the three, so finding it first shows that pinning
    // outranks time; the other two follow as 5 and 20 seconds old.
    storeConversation(QStringLiteral("e-pinned"), QStringLiteral("置顶助手"), 0, now - 30000, true);
    storeConversation(QStringLiteral("e-weekly"), QStringLiteral("周报助手"), 3, now - 5000);
    storeConversation(QStringLiteral("e-code"), QStringLiteral("coder"), 1, now - 20000);
    ASSERT_TRUE(openTab());
    // Waits for visibility as well as the count, since the checks below read the contents of the
    // cards.
    ASSERT_TRUE(waitUntil([&] { return tileIds().size() == 3 && allTilesShown(); }, 10000));
    EXPECT_EQ(tileIds(),
              (QStringList{QStringLiteral("e-pinned"), QStringLiteral("e-weekly"), QStringLiteral("e-code")}));
    EXPECT_EQ(sessions()->banner(), nullptr) << "a connected LAN needs no banner";

    MobileSessionTile *code = tile(QStringLiteral("e-code"));
    EXPECT_EQ(code->avatar()->initial(), QStringLiteral("C"));
    // The employees run on this device, whose client reports them online.
    ASSERT_TRUE(controller()->isEmployeeOnline(QStringLiteral("e-code")));
    EXPECT_TRUE(code->avatar()->showsOnlineDot());
    EXPECT_EQ(code->previewText()->text(), QStringLiteral("coder 的第 1 条回复")) << "the preview is trimmed";
    // The chat is about 20 seconds old, which the card still words as 刚刚.
    EXPECT_EQ(code->statusText()->text(), T::kOnline + QStringLiteral("  ·  刚刚"));
    EXPECT_TRUE(tile(QStringLiteral("e-pinned"))->isPinned());
    EXPECT_FALSE(code->isPinned());

    // Pinning moves the card up among the pinned ones and into the store.
    EXPECT_EQ(longPress(QStringLiteral("e-code")), (QStringList{T::kPin, T::kMarkRead, T::kDelete}));
    // longPress() leaves its sheet open, and that is where this row is found.
    tap(sheetRow(T::kPin));
    // Looked up anew on each poll and checked for null, because the card can be missing for a
    // moment while the list is rebuilt.
    ASSERT_TRUE(
        waitUntil([&] { return tile(QStringLiteral("e-code")) && tile(QStringLiteral("e-code"))->isPinned(); }, 10000));
    // Read from the store directly, so a pin that existed only in the view would be caught.
    EXPECT_EQ(
        base::test::wait(agent::SessionManagerImpl::getInstance(a).getSession(QStringLiteral("e-code")))->isPinned, 1);
    // Index 2 is the last of three places: the newest chat is now below both pinned ones.
    EXPECT_EQ(tileIds().indexOf(QStringLiteral("e-weekly")), 2);
    EXPECT_TRUE(inListOrder(controller()->sessions));

    png(QStringLiteral("mobile_message_tab_sessions_pinned"));

    // A pinned card offers 取消置顶; unpinned it goes below the pinned ones, by time.
    EXPECT_EQ(longPress(QStringLiteral("e-pinned")).value(0), T::kUnpin);
    png(QStringLiteral("mobile_session_menu_sheet"));
    tap(sheetRow(T::kUnpin));
    ASSERT_TRUE(waitUntil(
        [&] { return tile(QStringLiteral("e-pinned")) && !tile(QStringLiteral("e-pinned"))->isPinned(); }, 10000));
    EXPECT_EQ(tileIds().first(), QStringLiteral("e-code"));
    // indexOf() gives -1 for a missing card, so this shows both that the card is still listed and
    // that it is not first. Its exact place is left to inListOrder().
    EXPECT_GT(tileIds().indexOf(QStringLiteral("e-pinned")), 0);
    EXPECT_TRUE(inListOrder(controller()->sessions));
    EXPECT_EQ(
        base::test::wait(agent::SessionManagerImpl::getInstance(a).getSession(QStringLiteral("e-pinned")))->isPinned,
        0);
    EXPECT_FALSE(anyPopupShown());
}

// The me tab's "会话" counts the chats the message tab lists, and a chat begun
// there shows on the me tab without a restart.
TEST_F(MobileSessionList, TheMeTabCountsTheListedChatsAndFollowsANewOne)
{
    setLanEnabled(true);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    storeConversation(QStringLiteral("e-weekly"), QStringLiteral("周报助手"), 1, now - 5000);
    storeConversation(QStringLiteral("e-code"), QStringLiteral("coder"), 0, now - 20000);
    // Stored and then deleted, so the list starts with two chats while e-new is still there to
    // begin a new one later.
    storeConversation(QStringLiteral("e-new"), QStringLiteral("新同事"), 0, now - 30000);
    base::test::wait(agent::SessionManagerImpl::getInstance(a).deleteSession(QStringLiteral("e-new")));
    // Registered before the tab opens, so that the main page can show the real me tab when its
    // button is tapped.
    registerMobileUserPages();
    ASSERT_TRUE(openTab());
    ASSERT_TRUE(waitUntil([&] { return tileIds().size() == 2 && allTilesShown(); }, 10000));

    MobileMainPage *main = Routes::webRouter().view()->findChild<MobileMainPage *>();
    ASSERT_TRUE(main);
    tap(main->bottomNav()->button(MobileTabs::user));
    auto *me = qobject_cast<MobileUserPage *>(main->tabPage(MobileTabs::user));
    ASSERT_TRUE(me);
    // value(2) yields an empty string while the figures are not there yet, so polling is harmless
    // before they load.
    ASSERT_TRUE(waitUntil([&] { return me->isVisible() && me->figures().value(2) == QStringLiteral("2"); }, 10000))
        << me->figures().join(',').toStdString();

    // A chat begun from the message tab's list, while the me tab shows.
    base::test::wait(controller()->createSession(QStringLiteral("e-new")));
    EXPECT_TRUE(waitUntil([&] { return me->figures().value(2) == QStringLiteral("3"); }, 10000))
        << me->figures().join(',').toStdString();
    // The list and the figure on the me tab have to agree on three.
    EXPECT_EQ(controller()->sessions.size(), 3);
}

TEST_F(MobileSessionList, UnreadBadgesAndInitialsFollowTheStoredSessions)
{
    setLanEnabled(true);
    struct Case
    {
        const char *id;
        QString name;
        int unread;
        QString badge;
        QString initial;
    };
    // The badge shows nothing for 0, the plain number up to 99, and 99+ from 100. The initial is
    // the first character in upper case, so alice gives A and 七号 stays 七, while an empty name
    // gives a question mark.
    const QList<Case> cases{
        {"e-none", QStringLiteral("alice"), 0, QString(), QStringLiteral("A")},
        {"e-seven", QStringLiteral("七号"), 7, QStringLiteral("7"), QStringLiteral("七")},
        {"e-99", QStringLiteral("Bob"), 99, QStringLiteral("99"), QStringLiteral("B")},
        {"e-100", QString(), 100, QStringLiteral("99+"), QStringLiteral("?")},
    };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Each conversation is one second older than the one before it, so no two share a time.
    for (int i = 0; i < cases.size(); ++i)
        storeConversation(QString::fromLatin1(cases[i].id), cases[i].name, cases[i].unread, now - 1000 * (i + 1));
    ASSERT_TRUE(openTab());
    ASSERT_TRUE(waitUntil([&] { return tileIds().size() == cases.size() && allTilesShown(); }, 10000));
    for (const Case &c : cases) {
        MobileSessionTile *t = tile(QString::fromLatin1(c.id));
        ASSERT_NE(t, nullptr) << c.id;
        EXPECT_EQ(t->unreadBadge()->text(), c.badge) << c.id;
        // The badge widget exists on every card, also with nothing unread; it is only hidden then.
        EXPECT_EQ(t->unreadBadge()->isVisible(), !c.badge.isEmpty()) << c.id;
        EXPECT_EQ(t->avatar()->initial(), c.initial) << c.id;
    }
    png(QStringLiteral("mobile_message_tab_sessions_badges"));

    // 标记为已读 clears the count, and a reload from the store agrees.
    longPress(QStringLiteral("e-seven"));
    tap(sheetRow(T::kMarkRead));
    ASSERT_TRUE(waitUntil(
        [&] { return tile(QStringLiteral("e-seven")) && tile(QStringLiteral("e-seven"))->unreadBadge()->isHidden(); },
        10000));
    // Had the count been cleared on the card alone, this reload would bring the 7 back.
    base::test::wait(controller()->refresh());
    ASSERT_TRUE(waitUntil([&] { return tile(QStringLiteral("e-seven")) != nullptr; }, 5000));
    EXPECT_TRUE(tile(QStringLiteral("e-seven"))->unreadBadge()->isHidden());
    EXPECT_EQ(tile(QStringLiteral("e-99"))->unreadBadge()->text(), QStringLiteral("99"));

    // Pulling the list down from its top reloads it.
    QWidget *viewport = sessions()->list()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(195, 20));
    for (int y = 40; y <= 140; y += 20)
        QTest::mouseMove(viewport, QPoint(195, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(195, 140));
    // Checked straight after the release without a wait, so the refresh must have begun by the
    // time that event is handled.
    EXPECT_TRUE(sessions()->pull()->isRefreshing());
    EXPECT_TRUE(waitUntil([&] { return !sessions()->pull()->isRefreshing(); }, 10000));
    EXPECT_EQ(tileIds().size(), cases.size());
}

TEST(MobileSessionAvatar, APictureThatDoesNotLoadShowsTheInitial)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("face.png"));
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    // This file exists and has a picture's name but cannot be decoded, which is a different
    // failure from the missing file below.
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    file.close();
    struct Case
    {
        QString url;
        bool image;
    };
    // A plain path and a file URL must both load. Undecodable content, a missing file and an empty
    // address must all fall back to the initial.
    for (const Case &c : QList<Case>{{picture, true},
                                     {QUrl::fromLocalFile(picture).toString(), true},
                                     {broken, false},
                                     {dir.filePath(QStringLiteral("missing.png")), false},
                                     {QString(), false}}) {
        MobileSessionAvatar avatar(QStringLiteral("dora"), c.url, false);
        EXPECT_EQ(avatar.showsImage(), c.image) << c.url.toStdString();
        // The initial is available even when the picture loads, and the size is the same either
        // way, so a failed picture does not shift the card's layout.
        EXPECT_EQ(avatar.initial(), QStringLiteral("D"));
        EXPECT_EQ(avatar.size(), QSize(MobileSessionAvatar::kSize + MobileSessionAvatar::kDotOverlap,
                                       MobileSessionAvatar::kSize + MobileSessionAvatar::kDotOverlap));
    }
}

TEST(MobileSessionUnreadBadge, ACountOpensNoWindowOfItsOwnBeforeTheCardHoldsIt)
{
    // The badge has no parent, so showing it for its count of 7 would open a top-level window. Qt
    // sets WA_WState_Created once a widget has its window, which is why that attribute is checked
    // as well as visibility.
    MobileSessionUnreadBadge badge(7);
    EXPECT_FALSE(badge.isVisible());
    EXPECT_FALSE(badge.testAttribute(Qt::WA_WState_Created)) << "no window is made for it";
}

TEST_F(MobileSessionList, DeletingAsksFirstAndOnlyDeleteRemovesTheSession)
{
    setLanEnabled(true);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    storeConversation(QStringLiteral("e-keep"), QStringLiteral("保留助手"), 0, now - 2000);
    storeConversation(QStringLiteral("e-gone"), QStringLiteral("删除助手"), 2, now - 1000);
    ASSERT_TRUE(openTab());
    ASSERT_TRUE(waitUntil([&] { return tileIds().size() == 2 && allTilesShown(); }, 10000));

    // Goes through the whole path from the hold to the question and returns the dialog, which each
    // round needs afresh because answering closes it.
    const auto ask = [&] {
        longPress(QStringLiteral("e-gone"));
        MobileActionSheetRow *row = sheetRow(T::kDelete);
        EXPECT_NE(row, nullptr);
        tap(row);
        return shownDialog();
    };
    // Both rounds cancel, so the session is still there for the second theme and for the real
    // deletion afterwards.
    for (const bool dark : {false, true}) {
        useTheme(dark);
        DesktopDialogHost *dialog = ask();
        ASSERT_NE(dialog, nullptr);
        auto *alert = qobject_cast<MobileAlertDialog *>(dialog->dialog());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->titleLabel()->text(), T::kDelete);
        auto *message = qobject_cast<QLabel *>(alert->content());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QStringLiteral("确定要删除与「删除助手」的会话吗？删除后无法恢复。"));
        png(QStringLiteral("mobile_session_delete_dialog"), dark);
        tap(dialogButton(dialog, QStringLiteral("取消")));
        // Nothing signals that a deletion did not happen, so a fixed pause gives a wrong one time
        // to show before the count is taken.
        settle(300);
        EXPECT_EQ(tileIds().size(), 2) << "取消 deletes nothing";
    }
    useTheme(false);

    DesktopDialogHost *dialog = ask();
    ASSERT_NE(dialog, nullptr);
    tap(dialogButton(dialog, T::kDeleteButton));
    ASSERT_TRUE(waitUntil([&] { return tileIds() == QStringList{QStringLiteral("e-keep")}; }, 10000));
    // The row can still be read after deletion; only its deleted flag tells it from a live
    // session.
    const auto stored = base::test::wait(
        agent::SessionManagerImpl::getInstance(a).getSession(QStringLiteral("e-gone")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deleted, 1) << "the store keeps a tombstone for the other devices";
    // The hold on the deleted id ends and a reload does not bring it back.
    settle(BaseSessionListController::kDeleteHoldMs + 500);
    EXPECT_EQ(tileIds(), QStringList{QStringLiteral("e-keep")});
}

TEST_F(MobileSessionList, TheBannerFollowsTheLanSettingAndTheConnection)
{
    // The pure choice, in its order.
    struct Case
    {
        bool lan;
        State state;
        // An empty optional means that no banner is shown.
        std::optional<Kind> kind;
    };
    // A missing LAN setting outranks the connection state, so even a connected client gets
    // lanMissing. Connecting and reconnecting share one kind, and only an enabled and connected
    // LAN gives no banner.
    for (const Case &c : QList<Case>{{false, State::connected, Kind::lanMissing},
                                     {false, State::connecting, Kind::lanMissing},
                                     {true, State::connecting, Kind::connecting},
                                     {true, State::reconnecting, Kind::connecting},
                                     {true, State::connected, std::nullopt},
                                     {true, State::disconnected, Kind::disconnected}})
        EXPECT_EQ(MobileSessionBanner::kindFor(c.lan, c.state), c.kind) << c.lan << int(c.state);

    // Never set up here: the banner sends the user to the LAN settings.
    ASSERT_TRUE(openTab());
    ASSERT_TRUE(waitUntil([&] { return sessions()->banner() != nullptr; }, 5000));
    // No conversation is stored in this case, so the banner and the empty state appear together.
    EXPECT_TRUE(sessions()->showsEmptyState());
    EXPECT_EQ(sessions()->banner()->text(), T::kLanMissing);
    png(QStringLiteral("mobile_message_tab_empty_lan_missing"));
    tap(sessions()->banner()->settingsButton());
    ASSERT_FALSE(pushes.isEmpty());
    EXPECT_EQ(pushes.last().key, QStringLiteral("/mobile/lan"));
    GlobalRouteHistoryService::instance().goBack(nullptr);
    settle(50);

    // Joined while the tab is open, as the LAN page joins (the setting saved,
    // then the link made again): the banner follows without a restart.
    setLanEnabled(true);
    base::test::wait(agent::DeviceClient::getInstance(a).reconnect(QStringLiteral("127.0.0.1"), host().hostPort()));
    // The banner goes only when the link is up, so this wait has to cover making the connection.
    // If it runs out, the message prints the banner text still on show.
    ASSERT_TRUE(waitUntil([&] { return sessions()->banner() == nullptr; }, 60000))
        << (sessions()->banner() ? sessions()->banner()->text().toStdString() : std::string());
    EXPECT_TRUE(sessions()->controller()->isLanConfigured);

    // Enabled and connected: no banner; the device drops off: the banner says so.
    disconnect(a);
    // Waits for the kind and not just for a banner, since one for another state may appear on the
    // way.
    ASSERT_TRUE(
        waitUntil([&] { return sessions()->banner() && sessions()->banner()->kind() == Kind::disconnected; }, 10000));
    EXPECT_EQ(sessions()->banner()->text(), T::kDisconnected);
    // This banner offers the way to the settings, whereas the connecting one below has no button
    // and returns null for it.
    EXPECT_NE(sessions()->banner()->settingsButton(), nullptr);
    png(QStringLiteral("mobile_message_tab_banner_disconnected"));

    // While connecting (held here, as the connection manager reports it): the spinner line.
    sessions()->controller()->connectionState = State::reconnecting;
    Q_EMIT sessions()->controller()->viewUpdated();
    ASSERT_NE(sessions()->banner(), nullptr);
    EXPECT_EQ(sessions()->banner()->text(), T::kConnecting);
    EXPECT_EQ(sessions()->banner()->settingsButton(), nullptr);
    png(QStringLiteral("mobile_message_tab_banner_connecting"));

    device(a);
    // The banner goes only when the controller holds connected again, so the value set by hand
    // above must have been replaced by a real report.
    ASSERT_TRUE(waitUntil([&] { return sessions()->banner() == nullptr; }, 10000)) << "connected again";
    // There is still no chat, so with the banner gone the empty state remains on its own.
    EXPECT_EQ(sessions()->findChild<QWidget *>(QStringLiteral("mobileSessionEmpty"))->isVisible(), true);
    png(QStringLiteral("mobile_message_tab_empty"));
}

} // namespace
} // namespace tavrio::test
