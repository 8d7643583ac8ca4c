/*
 * Drives the message action sheet and the full content page through taps and keys, then checks
 * what reached the clipboard, the toast, the handlers and the note service. Sheets run as
 * coroutines: openSheet() starts one and returns its state, and a test waits for `ended` before it
 * reads the result. The page is reached through the router and loads its viewer late, so tests
 * wait for viewerReady() before using its menu. Clipboard and last toast outlive a single step,
 * which is why they are reset wherever an old value could pass for a new one.
 */
#include "app/tests/view/mobile/note/mobile_note_extras_fixture.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/ai/chat/full_content/full_content_page.h"
#include "app/view/mobile/ai/chat/full_content/message_action_sheet.h"
#include "app/view/mobile/ai/chat/full_content/message_action_sheet_view.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/app/toast.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStackedWidget>

using namespace tavrio;
using namespace tavrio::mobile;
using namespace tavrio::test;

namespace {

// Every message has the id "m1" and type text; only side, content and processing status vary.
ChatMessage message(ChatMessageRole role, const QString &content,
                    MessageProcessingStatus status = MessageProcessingStatus::none)
{
    ChatMessage m(QStringLiteral("m1"), role, ChatMessageType::text, content, QDateTime::currentDateTime());
    m.processingStatus = status;
    return m;
}

// Stored and streamed text are set separately, so a test can give them different values and see
// which one an action used.
ChatMessage streaming(const QString &content, const QString &streamed)
{
    ChatMessage m = message(ChatMessageRole::assistant, content);
    m.isStreaming = true;
    m.streamingContent = streamed;
    return m;
}

// Heading, bold, list and code block make the source differ from the rendered text: the asterisks
// around 三件事 exist only in the source.
const QString kMarkdown = QStringLiteral("# 周报标题\n\n本周完成了 **三件事**：\n\n- 接入新的同步队列\n- 修复登录"
                                         "\n- 整理文档\n\n```cpp\nint main() { return 0; }\n```\n\n下周继续。");

// The message's pages and sheets over a phone-sized window on a temporary
// space with the real note service.
class MessageActionsTest : public MobileNoteExtrasTest
{
protected:
    void SetUp() override
    {
        MobileNoteExtrasTest::SetUp();
        // An empty toast resets Toast::lastMessage(), which is static and could still hold an
        // earlier test's text.
        Toast::show(nullptr, QString());
    }

    // Null while no sheet is up or the sheet is of another kind, so it can be polled.
    static MessageActionSheetView *shownSheetView()
    {
        BottomSheetHost *host = shownSheet();
        return host ? host->findChild<MessageActionSheetView *>() : nullptr;
    }
    // Names come in the order of view->buttons(), so comparing the list checks the order of the
    // actions as well as their presence.
    static QStringList labels(const MessageActionSheetView *view)
    {
        QStringList names;
        for (const QAbstractButton *button : view->buttons())
            names << button->accessibleName();
        return names;
    }
    // Finds an action by its accessible name; null when the sheet does not offer it.
    static QAbstractButton *tile(const MessageActionSheetView *view, const QString &label)
    {
        for (QAbstractButton *button : view->buttons())
            if (button->accessibleName() == label)
                return button;
        return nullptr;
    }

    // The sheet opened over the current page; `result` is set when show() ends.
    struct OpenSheet
    {
        // Needed beside `result`, which is empty both while the sheet is open and after it was
        // dismissed without a choice.
        bool ended = false;
        std::optional<MessageAction> result;
        QCoro::Task<void> task;
    };
    // The coroutine writes through a raw pointer to the state. Keeping the state on the heap holds
    // its address steady when the unique_ptr is returned, and the caller must keep it until
    // `ended` is set.
    std::unique_ptr<OpenSheet> openSheet(bool isUser, const ChatMessage &m, MessageActionHandlers handlers)
    {
        auto open = std::make_unique<OpenSheet>();
        // Captures nothing on purpose: parameters are copied into the coroutine's frame, while
        // captures would live in this lambda object, which is gone once openSheet() returns and
        // the coroutine is still suspended.
        auto run = [](OpenSheet *state, QWidget *context, bool isUser, ChatMessage m,
                      MessageActionHandlers handlers) -> QCoro::Task<void> {
            state->result = co_await MessageActionSheet::show(context, isUser, std::move(m), std::move(handlers));
            state->ended = true;
        };
        open->task = run(open.get(), page(), isUser, m, std::move(handlers));
        // EXPECT, since ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_TRUE(waitUntil([] { return shownSheetView() != nullptr; }, 5000));
        settleUi();
        return open;
    }

    // Unsettled: no event has run yet, so the page is still in its first state.
    void openFullContent(const QString &content, bool isUser, const QDateTime &createdAt, bool settle = true)
    {
        // The route's arguments travel in this map by key; the last test opens the route without
        // them to see the defaults.
        QVariantMap extra{{QStringLiteral("messageId"), QStringLiteral("m1")},
                          {QStringLiteral("content"), content},
                          {QStringLiteral("isUser"), isUser},
                          {QStringLiteral("createdAt"), createdAt}};
        Routes::webRouter().goTo(QStringLiteral("/mobile/ai/chat/full-content"), extra);
        if (!settle)
            return;
        window->show();
        settleUi();
    }
    // Null when the router shows some other page.
    FullContentPage *fullPage() const { return qobject_cast<FullContentPage *>(page()); }
    // Viewer and markdown controller appear only after the delayed load, so each is checked before
    // it is used and the whole can be polled from the first moment.
    bool viewerReady() const
    {
        FullContentPage *p = fullPage();
        return p && p->viewer() && p->controller()->markdownController()
               && p->controller()->markdownController()->isReady() && !p->viewer()->isLoading();
    }

    // Looks through all widgets of the application, as a popup need not be a child of the test
    // window. One already closed is passed over even if it still exists.
    static ui_kit::PopupWindowWidget *shownPopup()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(w);
                popup && popup->isVisible() && !popup->isClosed())
                return popup;
        return nullptr;
    }
    // Empty while no popup is shown, which lets callers wait for the menu by waiting for entries.
    static QList<ui_kit::DropMenuEntryView *> menuEntries()
    {
        ui_kit::PopupWindowWidget *popup = shownPopup();
        return popup ? popup->findChildren<ui_kit::DropMenuEntryView *>() : QList<ui_kit::DropMenuEntryView *>{};
    }
    // Opens the page's menu and taps the entry with this name. A failed ASSERT or FAIL leaves only
    // this helper; the calling test goes on.
    void chooseMenu(const QString &label)
    {
        tap(fullPage()->menuButton());
        ASSERT_TRUE(waitUntil([] { return !menuEntries().isEmpty(); }, 5000));
        for (ui_kit::DropMenuEntryView *entry : menuEntries()) {
            if (entry->accessibleName() == label) {
                tap(entry);
                return;
            }
        }
        FAIL() << "no menu entry " << label.toStdString();
    }

    // Blocks until the query is done and returns what the service has stored, so notes are checked
    // by reading them back rather than through the page.
    QList<cloud_client::ZoltNote> notes()
    {
        return base::test::wait(
            NoteServiceImpl::getInstance(spaceId).queryNoteList(QString(), {}, QString(), std::nullopt));
    }
};

} // namespace

// Copy and forward are offered for every message here. Save needs a reply with text, resend a user
// message that failed or is exhausted, and delete a user message. For a streaming reply the
// streamed text decides: old content "旧" with an empty stream gives no save.
TEST_F(MessageActionsTest, SheetOffersTheActionsOfTheMessagesSideAndState)
{
    const QString copy = MessageActionSheet::kCopy, save = MessageActionSheet::kSaveToNote,
                  forward = MessageActionSheet::kForward, resend = MessageActionSheet::kResend,
                  remove = MessageActionSheet::kDelete;
    struct Case
    {
        const char *name;
        bool isUser;
        ChatMessage message;
        QStringList expected;
    };
    const QList<Case> cases{
        {"reply with text", false, message(ChatMessageRole::assistant, QStringLiteral("回复")), {copy, save, forward}},
        {"reply without text", false, message(ChatMessageRole::assistant, QString()), {copy, forward}},
        {"empty stream over old content", false, streaming(QStringLiteral("旧"), QString()), {copy, forward}},
        {"stream with text", false, streaming(QString(), QStringLiteral("流")), {copy, save, forward}},
        {"user failed",
         true,
         message(ChatMessageRole::user, QStringLiteral("问"), MessageProcessingStatus::failed),
         {copy, forward, resend, remove}},
        {"user exhausted",
         true,
         message(ChatMessageRole::user, QStringLiteral("问"), MessageProcessingStatus::exhausted),
         {copy, forward, resend, remove}},
        {"user completed",
         true,
         message(ChatMessageRole::user, QStringLiteral("问"), MessageProcessingStatus::completed),
         {copy, forward, remove}},
        {"user retrying",
         true,
         message(ChatMessageRole::user, QStringLiteral("问"), MessageProcessingStatus::retrying),
         {copy, forward, remove}},
    };
    go(QStringLiteral("/mobile"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Shared by all four handlers, so a call to whichever one is noticed.
        bool ran = false;
        auto open = openSheet(c.isUser, c.message,
                              {[&] { ran = true; }, [&] { ran = true; }, [&] { ran = true; }, [&] { ran = true; }});
        MessageActionSheetView *view = shownSheetView();
        ASSERT_TRUE(view);
        EXPECT_EQ(labels(view), c.expected);
        // Dismissed from the keyboard: no action, nothing run.
        QTest::keyClick(shownSheet(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return open->ended; }, 5000));
        EXPECT_FALSE(open->result);
        EXPECT_FALSE(ran);
    }
}

TEST_F(MessageActionsTest, SheetClosesBeforeTheChosenActionRuns)
{
    struct Case
    {
        QString label;
        MessageAction action;
        bool isUser;
    };
    const QList<Case> cases{{MessageActionSheet::kCopy, MessageAction::copy, false},
                            {MessageActionSheet::kForward, MessageAction::forward, false},
                            {MessageActionSheet::kResend, MessageAction::resend, true},
                            {MessageActionSheet::kDelete, MessageAction::deleteMessage, true}};
    go(QStringLiteral("/mobile"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        QStringList calls;
        // Starts true, so the check below passes only if a handler ran and found no sheet.
        bool sheetShownDuringCall = true;
        // Builds a handler that notes its name and whether a sheet is still up at that moment. The
        // name is captured by value because the reference parameter ends with this call, long
        // before the handler runs.
        auto record = [&](const QString &name) {
            return [&, name] {
                calls << name;
                sheetShownDuringCall = shownSheet() != nullptr;
            };
        };
        // Resend shows only for a user message that failed, and delete fits the same message. The
        // reply holds different stored and streamed text, so the clipboard tells which was copied.
        const ChatMessage m = c.isUser ? message(ChatMessageRole::user, QStringLiteral("问题"),
                                                 MessageProcessingStatus::failed)
                                       : streaming(QStringLiteral("旧的内容"), QStringLiteral("流式的内容"));
        auto open = openSheet(c.isUser, m,
                              {record(QStringLiteral("copy")), record(QStringLiteral("forward")),
                               record(QStringLiteral("delete")), record(QStringLiteral("resend"))});
        QAbstractButton *button = tile(shownSheetView(), c.label);
        ASSERT_TRUE(button);
        tap(button);
        ASSERT_TRUE(waitUntil([&] { return open->ended; }, 5000));
        ASSERT_TRUE(open->result);
        EXPECT_EQ(*open->result, c.action);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_FALSE(sheetShownDuringCall);
        if (c.action == MessageAction::copy) {
            // A streaming reply is copied as far as it has streamed.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("流式的内容"));
            EXPECT_EQ(Toast::lastMessage(), MessageActionSheet::kCopied);
        }
    }

    // From the keyboard: the sheet opens with the keys on itself, where a
    // Space runs nothing; Tab moves along the actions, Space runs the focused one.
    {
        // A reply without text offers just copy and forward, so the second Tab lands on forward.
        bool forwarded = false;
        auto open = openSheet(false, message(ChatMessageRole::assistant, QString()),
                              {[] {}, [&] { forwarded = true; }, {}, {}});
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_FALSE(qobject_cast<QAbstractButton *>(focused)) << focused->accessibleName().toStdString();
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->accessibleName(), MessageActionSheet::kCopy);
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->accessibleName(), MessageActionSheet::kForward);
        QTest::keyClick(focused, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return open->ended; }, 5000));
        // An empty optional compares unequal to any action, so this also covers a sheet that
        // closed without a choice.
        EXPECT_EQ(open->result, MessageAction::forward);
        EXPECT_TRUE(forwarded);
    }

    // The page went while its sheet was open: its handlers are not called.
    {
        // A separate widget stands in as the context, so it can be deleted without taking the
        // router's page or the window along.
        auto *gone = new QWidget(window.get());
        bool ran = false;
        // As in openSheet(), everything comes in as parameters, since the coroutine is suspended
        // while the context is deleted.
        auto run = [](QWidget *context, bool *ran, bool *ended) -> QCoro::Task<void> {
            co_await MessageActionSheet::show(context, false, message(ChatMessageRole::assistant, QString()),
                                              {[ran] { *ran = true; }, [ran] { *ran = true; }, {}, {}});
            *ended = true;
        };
        bool ended = false;
        auto task = run(gone, &ran, &ended);
        ASSERT_TRUE(waitUntil([] { return shownSheetView() != nullptr; }, 5000));
        // The sheet stays up without its context: the tile can still be tapped and show() still
        // has to end.
        delete gone;
        tap(tile(shownSheetView(), MessageActionSheet::kForward));
        ASSERT_TRUE(waitUntil([&] { return ended; }, 5000));
        EXPECT_FALSE(ran);
    }

    // Without the page's handler "删除" only closes the sheet.
    auto open = openSheet(true, message(ChatMessageRole::user, QStringLiteral("问题")), {{}, {}, {}, {}});
    tap(tile(shownSheetView(), MessageActionSheet::kDelete));
    ASSERT_TRUE(waitUntil([&] { return open->ended; }, 5000));
    // The result reports the choice even though no handler was there to act on it.
    EXPECT_EQ(open->result, MessageAction::deleteMessage);
}

// Stored and streamed text differ, so the note's content shows that the stream was saved. The
// markdown is kept as the note's text, while the preview loses the "# " and the blank lines: five
// source lines become three.
TEST_F(MessageActionsTest, SheetSavesAStreamingReplyWithWhatHasStreamed)
{
    go(QStringLiteral("/mobile"));
    const QString streamed = QStringLiteral("# 流式标题\n\n第一行\n\n第二行");
    auto open = openSheet(false, streaming(QStringLiteral("旧的内容"), streamed), {[] {}, [] {}, {}, {}});
    tap(tile(shownSheetView(), MessageActionSheet::kSaveToNote));
    // Saving goes through the real note service before show() ends, hence the longer limit.
    ASSERT_TRUE(waitUntil([&] { return open->ended; }, 10000));
    EXPECT_EQ(open->result, MessageAction::saveToNote);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已保存到笔记"));
    const auto stored = notes();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].textContent, streamed);
    EXPECT_EQ(stored[0].noteType, QStringLiteral("rich"));
    EXPECT_EQ(stored[0].previewContent, QStringLiteral("流式标题\n第一行\n第二行"));
    ASSERT_TRUE(stored[0].noteContent);
    EXPECT_TRUE(stored[0].noteContent->contains(QStringLiteral("第二行")));
}

TEST_F(MessageActionsTest, SheetPictures)
{
    for (const bool dark : {false, true}) {
        // Set before go(), so the page under the sheet is opened in the theme of the picture.
        useTheme(dark);
        go(QStringLiteral("/mobile"));
        struct Variant
        {
            const char *name;
            bool isUser;
            ChatMessage message;
        };
        const QList<Variant> variants{
            {"message_action_sheet_ai", false, message(ChatMessageRole::assistant, QStringLiteral("回复"))},
            {"message_action_sheet_user", true,
             message(ChatMessageRole::user, QStringLiteral("问"), MessageProcessingStatus::failed)}};
        for (const Variant &v : variants) {
            auto open = openSheet(v.isUser, v.message, {[] {}, [] {}, [] {}, [] {}});
            // Tab reaches the first action.
            QTest::keyClick(shownSheet(), Qt::Key_Tab);
            shot(QString::fromLatin1(v.name), dark, shownSheet());
            shownSheet()->dismiss();
            // The coroutine must be done before `open` leaves scope, and the next variant needs a
            // window without a sheet.
            ASSERT_TRUE(waitUntil([&] { return open->ended; }, 5000));
        }
    }
}

TEST_F(MessageActionsTest, FullContentPageShowsTheMessageWithItsMenu)
{
    for (const bool dark : {false, true}) {
        useTheme(dark);
        for (const bool isUser : {false, true}) {
            SCOPED_TRACE(isUser ? "user" : "reply");
            // 10805 seconds ago is three whole hours and 5 seconds. Elapsed time is cut to whole
            // hours, so the text stays "3小时前" for almost another hour, however slowly the test
            // runs.
            openFullContent(kMarkdown, isUser, QDateTime::currentDateTime().addSecs(-3 * 3600 - 5), false);
            FullContentPage *p = fullPage();
            // No event has run since the route changed, so the delayed load cannot have started
            // the viewer yet.
            ASSERT_TRUE(p);
            // The spinner shows until the viewer is set up.
            EXPECT_FALSE(p->viewer());
            EXPECT_TRUE(p->controller()->isLoading());
            window->show();
            ASSERT_TRUE(waitUntil([&] { return viewerReady(); }, 10000));
            EXPECT_EQ(p->titleText()->text(), isUser ? FullContentPage::kMine : FullContentPage::kReply);
            EXPECT_EQ(p->timeText()->text(), QStringLiteral("3小时前"));
            // On the page's background both sides read in onSurface (the bubble's onPrimary would not).
            EXPECT_EQ(p->controller()->markdownController()->textColor(),
                      toQColor(AppTheme::current().scheme.onSurface));
            const QString name = isUser ? QStringLiteral("full_content_page_user")
                                        : QStringLiteral("full_content_page_ai");
            shot(name, dark);

            tap(p->menuButton());
            ASSERT_TRUE(waitUntil([] { return !menuEntries().isEmpty(); }, 5000));
            QStringList entries;
            for (ui_kit::DropMenuEntryView *entry : menuEntries())
                entries << entry->accessibleName();
            // Saving is offered only for a reply; the user's own message has the three copies
            // alone.
            QStringList expected{FullContentPage::kCopyRich, FullContentPage::kCopyText,
                                 FullContentPage::kCopyMarkdown};
            if (!isUser)
                expected << FullContentPage::kSaveToNote;
            EXPECT_EQ(entries, expected);
            shot(name + QStringLiteral("_menu"), dark);
            shownPopup()->close();
            // The old popup has to be gone first, or its entries would satisfy the next wait for a
            // menu.
            ASSERT_TRUE(waitUntil([] { return shownPopup() == nullptr; }, 5000));
            // The menu opens from the keyboard as well.
            p->menuButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(p->menuButton(), Qt::Key_Space);
            ASSERT_TRUE(waitUntil([] { return !menuEntries().isEmpty(); }, 5000));
            shownPopup()->close();
            ASSERT_TRUE(waitUntil([] { return shownPopup() == nullptr; }, 5000));
        }
    }
}

TEST_F(MessageActionsTest, FullContentCopiesTheSourceTwiceAndTheDocumentAsRichText)
{
    openFullContent(kMarkdown, false, QDateTime::currentDateTime());
    ASSERT_TRUE(waitUntil([&] { return viewerReady(); }, 10000));
    struct Case
    {
        QString entry;
        QString toast;
    };
    // Both entries put the unchanged markdown source on the clipboard and differ in the toast they
    // show.
    for (const Case &c : {Case{FullContentPage::kCopyText, FullContentPage::kTextCopied},
                          Case{FullContentPage::kCopyMarkdown, FullContentPage::kMarkdownCopied}}) {
        SCOPED_TRACE(c.entry.toStdString());
        // Both rounds expect the same text, so without this the first copy could pass for the
        // second.
        QGuiApplication::clipboard()->clear();
        chooseMenu(c.entry);
        // The toast is the sign that the copy is done; the clipboard is read only after it.
        ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == c.toast; }, 5000));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kMarkdown);
    }
    QGuiApplication::clipboard()->clear();
    chooseMenu(FullContentPage::kCopyRich);
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == FullContentController::kCopied; }, 5000));
    // The clipboard owns this object, so the pointer holds only until the contents change.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasHtml());
    EXPECT_TRUE(mime->text().contains(QStringLiteral("周报标题")));
    // The document's text, not the Markdown source.
    EXPECT_FALSE(mime->text().contains(QStringLiteral("**三件事**")));
}

TEST_F(MessageActionsTest, FullContentTimeReadsAsElapsedThenAsDate)
{
    // A fixed time keeps the cases independent of the clock. Its odd minute also shows the date
    // format: 27 hours back is 7:07:30 on the day before, printed "3/5 7:07", with minutes padded
    // but month, day and hour not.
    const QDateTime now(QDate(2026, 3, 6), QTime(10, 7, 30));
    struct Case
    {
        qint64 secondsBack;
        QString expected;
    };
    // The cases sit on the edges of each unit: 59 seconds is still 刚刚 and 60 is a minute, 3599
    // seconds gives 59 minutes, and one second short of a day gives 23 hours. The negative value
    // is a time one hour in the future, which also reads 刚刚.
    const QList<Case> cases{{0, QStringLiteral("刚刚")},
                            {59, QStringLiteral("刚刚")},
                            {-3600, QStringLiteral("刚刚")},
                            {60, QStringLiteral("1分钟前")},
                            {59 * 60 + 59, QStringLiteral("59分钟前")},
                            {3600, QStringLiteral("1小时前")},
                            {23 * 3600 + 3599, QStringLiteral("23小时前")},
                            {25 * 3600 + 23 * 60, QStringLiteral("3/5 8:44")},
                            {24 * 3600 + 3 * 3600, QStringLiteral("3/5 7:07")}};
    for (const Case &c : cases) {
        // formatTime() takes the present as an argument, so the controller is enough and no page
        // is opened.
        FullContentController controller(QString(), false, now.addSecs(-c.secondsBack));
        EXPECT_EQ(controller.formatTime(now), c.expected) << c.secondsBack;
    }
}

TEST_F(MessageActionsTest, FullContentSavesTheReplyAsARichNote)
{
    // Each paragraph is three characters and two line breaks up to the ninth, five in all, so the
    // first 30 characters hold exactly six paragraphs.
    QString tenParagraphs;
    for (int i = 1; i <= 10; ++i)
        tenParagraphs += QStringLiteral("第%1段\n\n").arg(i);
    struct Case
    {
        const char *name;
        QString content;
        QString title;
        QString preview;
    };
    // The last character differs from the repeated ten, so a cut after 30 is visible.
    const QString thirtyOne = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十壹");
    const QString thirty = thirtyOne.left(30);
    // A title is cut to 30 characters plus "..." only when the content is longer; exactly 30 stay
    // whole. Line breaks become spaces before the cut, so the third title ends in two spaces and
    // the dots. Its preview holds six lines, without the blank ones.
    const QList<Case> cases{
        {"31 characters", thirtyOne, thirty + QStringLiteral("..."), thirtyOne},
        {"30 characters", thirty, thirty, thirty},
        {"ten paragraphs", tenParagraphs,
         QString(tenParagraphs).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(30) + QStringLiteral("..."),
         QStringLiteral("第1段\n第2段\n第3段\n第4段\n第5段\n第6段")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one space and their notes pile up, so the new note is found as the one
        // whose uuid was not there before.
        const auto before = notes();
        openFullContent(c.content, false, QDateTime::currentDateTime());
        ASSERT_TRUE(waitUntil([&] { return viewerReady(); }, 10000));
        // Every case ends in the same toast, so without the reset the wait below would be over at
        // once from the second case on.
        Toast::show(nullptr, QString());
        chooseMenu(FullContentPage::kSaveToNote);
        ASSERT_TRUE(waitUntil([] { return !Toast::lastMessage().isEmpty(); }, 10000));
        EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已保存到笔记"));
        const auto after = notes();
        ASSERT_EQ(after.size(), before.size() + 1);
        const auto it = std::find_if(after.begin(), after.end(), [&](const cloud_client::ZoltNote &n) {
            return std::none_of(before.begin(), before.end(),
                                [&](const cloud_client::ZoltNote &b) { return b.uuid == n.uuid; });
        });
        ASSERT_NE(it, after.end());
        EXPECT_EQ(it->title, c.title);
        EXPECT_EQ(it->noteType, QStringLiteral("rich"));
        // Title and preview are shortened, the text is not: it equals the source, trailing line
        // breaks included.
        EXPECT_EQ(it->textContent, c.content);
        EXPECT_EQ(it->previewContent, c.preview);
    }
}

TEST_F(MessageActionsTest, FullContentWithoutContentSavesAndCopiesNothing)
{
    // A route without arguments: an empty AI reply written just now.
    Routes::webRouter().goTo(QStringLiteral("/mobile/ai/chat/full-content"));
    window->show();
    settleUi();
    ASSERT_TRUE(fullPage());
    // Empty content still gets a viewer, so the menu can be used as usual.
    ASSERT_TRUE(waitUntil([&] { return viewerReady(); }, 10000));
    EXPECT_EQ(fullPage()->titleText()->text(), FullContentPage::kReply);
    EXPECT_EQ(fullPage()->timeText()->text(), QStringLiteral("刚刚"));
    chooseMenu(FullContentPage::kSaveToNote);
    // Saving nothing is answered with a toast, whereas the copies further down stay silent.
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == FullContentController::kEmpty; }, 5000));
    EXPECT_TRUE(notes().isEmpty());
    // A known text on the clipboard shows whether a copy replaced it, even with an empty string.
    QGuiApplication::clipboard()->setText(QStringLiteral("原有"));
    Toast::show(nullptr, QString());
    for (const QString &entry :
         {FullContentPage::kCopyText, FullContentPage::kCopyMarkdown, FullContentPage::kCopyRich})
        chooseMenu(entry);
    // Gives a late copy or toast the chance to arrive before both are checked for no change.
    settleUi();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("原有"));
    EXPECT_EQ(Toast::lastMessage(), QString());

    // Left before its viewer was set up: the delayed load finds the page gone.
    openFullContent(kMarkdown, false, QDateTime::currentDateTime(), false);
    // Turns null when the page is destroyed, which the wait below relies on.
    QPointer<FullContentPage> left = fullPage();
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->viewer());
    Routes::webRouter().goTo(QStringLiteral("/mobile"));
    ASSERT_TRUE(waitUntil(
        [&] {
        // An object released with deleteLater() is not freed by processing events in a nested
        // loop, so the pending deletions are delivered by hand on each try.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !left;
        },
        5000));
    // Waits well past the load delay, so a load still pending from the deleted page comes due
    // here. There is no value to compare: getting through the wait is the check.
    settle(3 * FullContentController::kLoadDelayMs);
}
