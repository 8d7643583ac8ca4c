#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/tests/view/desktop/doc/doc_workspace_fixture.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace tavrio::test {
namespace {

using base::test::wait;

// One key as a person types it: Latin letters as key presses, Chinese as the input
// method's committed text.
void typeChar(QWidget *widget, QChar c)
{
    if (c.unicode() < 128) {
        QTest::keyClick(widget, c.toLatin1());
        return;
    }
    QInputMethodEvent event;
    event.setCommitString(QString(c));
    QCoreApplication::sendEvent(widget, &event);
}

enum class Surface { desktopNote, phoneNote, document };

// One editor over a note or a document node made a moment ago, in a window of its own.
struct Opened
{
    std::unique_ptr<QWidget> window;
    QString id;
    std::function<ZoltRichContentController *()> controller;
    std::function<QLineEdit *()> title;
    std::function<editor::EditSurface *()> surface;
    // What a refresh of the tree or the list brings while the person types: the stored title.
    std::function<void(const QString &)> staleTitle;
};

bool settleDetached()
{
    return waitUntil([] { return content::runningDetached() == 0; });
}

QStringList blockTexts(ZoltRichContentController &controller)
{
    QStringList texts;
    for (const auto &block : controller.editController()->blockManager().blocks)
        texts << block->element()->getText();
    return texts;
}

class NoteTypingTest : public DocWorkspaceTest, public ::testing::WithParamInterface<Surface>
{
protected:
    void TearDown() override
    {
        qunsetenv("TAVRIO_PLATFORM");
        DocWorkspaceTest::TearDown();
    }

    Opened open(Surface kind)
    {
        Opened opened;
        opened.window = std::make_unique<QWidget>();
        opened.window->resize(900, 640);
        if (kind == Surface::document) {
            const QString repo = addRepo(QStringLiteral("仓库"));
            const QString group = addGroup(repo, QStringLiteral("分组"));
            const auto node = addNode(repo, group, QString());
            opened.id = node.uuid.toString();
            auto *content = new DuvuZirDocTabContent(node, std::nullopt, spaceId, opened.window.get());
            content->resize(900, 640);
            QPointer<DuvuZirDocTabContent> tab(content);
            const auto view = [tab] { return tab ? qobject_cast<ZoltRichContentView *>(tab->editorView()) : nullptr; };
            opened.controller = [tab] { return tab ? tab->richController() : nullptr; };
            opened.title = [view] { return view() ? view()->titleField() : nullptr; };
            opened.surface = [view] { return view() ? view()->surface() : nullptr; };
            opened.staleTitle = [tab, node](const QString &title) {
                if (!tab)
                    return;
                cloud_client::DuvuZirNode stale = node;
                stale.title = title;
                tab->takeNode(stale);
            };
        } else {
            if (kind == Surface::phoneNote)
                qputenv("TAVRIO_PLATFORM", "mobile");
            const auto note = makeNote(QString(), QStringLiteral("[]"));
            opened.id = note.uuid.toString();
            auto *host = new NoteContentHost(opened.id, opened.window.get());
            host->resize(900, 640);
            QPointer<NoteContentHost> page(host);
            opened.controller = [page] { return page ? page->controller() : nullptr; };
            opened.title = [page]() -> QLineEdit * {
                if (!page)
                    return nullptr;
                if (auto *phone = qobject_cast<ZoltMobileRichContentView *>(page->mobileView()))
                    return phone->titleField();
                return page->view() ? page->view()->titleField() : nullptr;
            };
            opened.surface = [page]() -> editor::EditSurface * {
                if (!page)
                    return nullptr;
                if (auto *phone = qobject_cast<ZoltMobileRichContentView *>(page->mobileView()))
                    return phone->surface();
                return page->view() ? page->view()->surface() : nullptr;
            };
            const QString space = spaceId;
            const QString id = opened.id;
            opened.staleTitle = [page, space, id](const QString &title) {
                if (auto *c = page ? page->controller() : nullptr)
                    c->takeTitle(title);
                base::Json extra = base::Json::object();
                extra["title"] = base::toStd(title);
                content::startDetached(EditServiceImpl::getInstance(space).notifyNoteUpdated(id, extra),
                                       QStringLiteral("通知失败"));
            };
        }
        opened.window->show();
        QApplication::setActiveWindow(opened.window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(opened.window.get(), 5000));
        return opened;
    }

    QString storedTitle(Surface kind, const QString &id)
    {
        if (kind == Surface::document)
            return wait(docs().queryNode(id))->title.value_or(QString());
        return stored(id)->title.value_or(QString());
    }
    QString storedBody(Surface kind, const QString &id)
    {
        if (kind == Surface::document) {
            const auto content = wait(docs().queryNodeContent(id));
            return content ? content->docNodeContent.value_or(QString()) : QString();
        }
        return stored(id)->noteContent.value_or(QString());
    }
};

// The person types the title the moment the field is there, key after key, while
// refreshes carrying the stored (empty) title and a reload of the item arrive; then
// Enter and the body. Everything typed is in the field, the editor and, after the
// editor goes, the stored row.
TEST_P(NoteTypingTest, EveryKeyTypedIntoANewItemIsKeptWhateverRefreshArrives)
{
    const Surface kind = GetParam();
    Opened opened = open(kind);
    ASSERT_TRUE(waitUntil([&] { return opened.title() && opened.title()->isVisible(); }, 5000));
    opened.title()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return opened.title() && opened.title()->hasFocus(); }, 3000));

    const QString title = QStringLiteral("旅程笔记9050");
    for (int i = 0; i < title.size(); ++i) {
        typeChar(opened.title(), title[i]);
        opened.staleTitle(QString());
        if (i == 4)
            content::startDetached(opened.controller()->refresh(), QStringLiteral("刷新失败"));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return opened.title() && opened.title()->hasFocus(); }, 3000));
    EXPECT_EQ(opened.title()->text(), title);
    EXPECT_EQ(opened.controller()->titleText(), title);

    QTest::keyClick(opened.title(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return opened.surface() && opened.surface()->hasFocus(); }, 3000));
    QTest::keyClicks(opened.surface(), QStringLiteral("day one"));
    ASSERT_TRUE(waitUntil([&] { return opened.controller()->isCache(); }));
    // Enter left no empty paragraph above the typed text.
    EXPECT_EQ(blockTexts(*opened.controller()).value(0), QStringLiteral("day one"));
    opened.window.reset();
    ASSERT_TRUE(settleDetached());
    EXPECT_EQ(storedTitle(kind, opened.id), title);
    EXPECT_TRUE(storedBody(kind, opened.id).contains(QStringLiteral("day one")))
        << storedBody(kind, opened.id).toStdString();
}

// A title edit alone lights 保存数据 and reaches the working copy; so does Tab on a list item.
TEST_P(NoteTypingTest, ATitleEditAndAListIndentLightTheSaveButton)
{
    const Surface kind = GetParam();
    if (kind == Surface::phoneNote)
        GTEST_SKIP() << "the phone view has no save button";
    Opened opened = open(kind);
    ASSERT_TRUE(waitUntil([&] { return opened.title() && opened.surface(); }, 5000));
    ZoltRichContentView *shown = nullptr;
    for (QWidget *w = opened.surface(); w && !shown; w = w->parentWidget())
        shown = qobject_cast<ZoltRichContentView *>(w);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->saveButton()->isEnabled());
    opened.title()->setFocus();
    QTest::keyClicks(opened.title(), QStringLiteral("abc"));
    if (kind == Surface::document) {
        // A document's title goes to its node at once: there is nothing left to save.
        ASSERT_TRUE(waitUntil([&] { return storedTitle(kind, opened.id) == QStringLiteral("abc"); }, 3000));
    } else {
        ASSERT_TRUE(waitUntil([&] { return shown->saveButton()->isEnabled(); }, 3000));
    }
    if (kind == Surface::desktopNote) {
        const auto cached =
            ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + opened.id).toString();
        EXPECT_TRUE(cached.contains(QStringLiteral("abc"))) << cached.toStdString();
    }

    // Saved, then a list item indented with Tab: changed again.
    if (shown->saveButton()->isEnabled())
        QTest::mouseClick(shown->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !shown->saveButton()->isEnabled(); }, 3000));
    opened.surface()->setFocus();
    opened.controller()->editController()->requestFocus();
    QTest::keyClicks(opened.surface(), QStringLiteral("- item"));
    ASSERT_TRUE(waitUntil([&] { return shown->saveButton()->isEnabled(); }, 3000));
    QTest::mouseClick(shown->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !shown->saveButton()->isEnabled(); }, 3000));
    QTest::keyClick(opened.surface(), Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return shown->saveButton()->isEnabled(); }, 3000));
    opened.window.reset();
    ASSERT_TRUE(settleDetached());
    EXPECT_TRUE(storedBody(kind, opened.id).contains(QStringLiteral("\"indent\":1")))
        << storedBody(kind, opened.id).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Surfaces, NoteTypingTest,
                         ::testing::Values(Surface::desktopNote, Surface::phoneNote, Surface::document),
                         [](const auto &info) {
    switch (info.param) {
    case Surface::desktopNote: return std::string("DesktopNote");
    case Surface::phoneNote: return std::string("PhoneNote");
    case Surface::document: return std::string("Document");
    }
    return std::string();
});

using NoteRestoreTest = DocWorkspaceTest;

// The app went before the edit was saved: the working copy carries the title, and the
// title comes back with the body in the field.
TEST_F(NoteRestoreTest, AWorkingCopyBringsItsTitleBackWithTheBody)
{
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        if (phone)
            qputenv("TAVRIO_PLATFORM", "mobile");
        auto note = makeNote(QString(), QStringLiteral("[]"));
        const QString id = note.uuid.toString();
        note.title = QStringLiteral("未存的标题");
        note.noteContent = doc({para(QStringLiteral("未存的正文"))});
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("note.cache.") + id,
                                                  base::jsonToString(note.toJson()));

        NoteContentHost host(id);
        host.resize(900, 640);
        host.show();
        QLineEdit *field = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            if (auto *p = qobject_cast<ZoltMobileRichContentView *>(host.mobileView()))
                field = p->titleField();
            else if (host.view())
                field = host.view()->titleField();
            return field && host.controller()->editController();
        }));
        EXPECT_EQ(field->text(), QStringLiteral("未存的标题"));
        EXPECT_EQ(host.noteTitle(), QStringLiteral("未存的标题"));
        EXPECT_EQ(blockTexts(*host.controller()).value(0), QStringLiteral("未存的正文"));
        if (!phone) {
            EXPECT_TRUE(host.view()->saveButton()->isEnabled());
            savePicture(host, QStringLiteral("note-restored-working-copy"));
        }
        qunsetenv("TAVRIO_PLATFORM");
    }
}

// A steady typist never pauses long enough for the idle step; the app killed mid-run must
// still find the text: the working copy is written while the keys keep coming, and a page
// opened afresh over the same store (the next start) shows it.
TEST_F(NoteRestoreTest, TextTypedInAnUnbrokenRunIsCachedBeforeTheRunEnds)
{
    const auto note = makeNote(QStringLiteral("连打"), QStringLiteral("[]"));
    const QString id = note.uuid.toString();
    const QString key = QStringLiteral("note.cache.") + id;
    auto host = std::make_unique<NoteContentHost>(id);
    host->resize(900, 640);
    host->show();
    QApplication::setActiveWindow(host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get(), 5000));
    ASSERT_TRUE(
        waitUntil([&] { return host->view() && host->view()->surface() && host->controller()->editController(); }));
    host->view()->surface()->setFocus();
    host->controller()->editController()->requestFocus();

    // Keys well inside the idle pause, for at most 15 s of typing.
    const QString run = QStringLiteral("steady typing ");
    bool cachedWhileTyping = false;
    for (int i = 0; i < 300 && !cachedWhileTyping; ++i) {
        QTest::keyClick(host->view()->surface(), run[i % run.size()].toLatin1());
        QTest::qWait(ZoltRichContentController::kIdleMs / 6);
        cachedWhileTyping = ConfigServiceImpl::instance().readValue(key).toString().contains(run.trimmed());
    }
    ASSERT_TRUE(cachedWhileTyping) << "typed: " << blockTexts(*host->controller()).join(u'|').left(80).toStdString()
                                   << ", keyboard in "
                                   << (QApplication::focusWidget()
                                           ? QApplication::focusWidget()->metaObject()->className()
                                           : "nothing");
    savePicture(*host, QStringLiteral("note-typing-unbroken-run"));

    NoteContentHost next(id);
    next.resize(900, 640);
    next.show();
    ASSERT_TRUE(waitUntil([&] { return next.controller() && next.controller()->editController(); }));
    EXPECT_TRUE(next.controller()->isCache());
    EXPECT_TRUE(blockTexts(*next.controller()).value(0).startsWith(run.trimmed()))
        << blockTexts(*next.controller()).join(u'|').toStdString();
}

// A long note (a pasted log of 2 MB) is written out on another thread as its working
// copy: keys typed while that runs land in the editor and go into the next working copy,
// and the working copy holds every key.
TEST_F(NoteRestoreTest, KeysTypedWhileALongNoteIsWrittenOutReachItsWorkingCopy)
{
    QStringList lines;
    for (int i = 0; i < 30'000; ++i)
        lines << QStringLiteral("12:%1 INFO request %2 handled").arg(i % 60).arg(i);
    const auto note = makeNote(QStringLiteral("日志"), doc({para(lines.join(QStringLiteral("\\n")))}));
    const QString id = note.uuid.toString();
    const QString key = QStringLiteral("note.cache.") + id;
    auto host = std::make_unique<NoteContentHost>(id);
    host->resize(900, 640);
    host->show();
    QApplication::setActiveWindow(host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get(), 5000));
    ASSERT_TRUE(
        waitUntil([&] { return host->view() && host->view()->surface() && host->controller()->editController(); }));
    auto *editor = host->controller()->editController();
    ASSERT_EQ(blockTexts(*host->controller()).value(0).size(), lines.join(u'\n').size());
    host->view()->surface()->setFocus();
    auto end = editor->blockManager().blocks[0]->getCursorPosition(
        editor::TextPosition{editor->blockManager().blocks[0]->length()});
    end.blockIndex = 0;
    editor->updateCursor(end, true, true);

    QTest::keyClick(host->view()->surface(), 'a');
    ASSERT_TRUE(host->controller()->hasPendingChange());
    auto step = host->controller()->flushPendingChange();
    QTest::keyClick(host->view()->surface(), 'b');
    wait(std::move(step));
    const QString typed = lines.last() + QStringLiteral("ab");
    ASSERT_TRUE(waitUntil([&] {
        return !host->controller()->hasPendingChange() && content::runningDetached() == 0
               && ConfigServiceImpl::instance().readValue(key).toString().contains(typed);
    }, 20000)) << blockTexts(*host->controller()).value(0).right(40).toStdString();
    EXPECT_TRUE(host->controller()->isCache());
    EXPECT_TRUE(blockTexts(*host->controller()).value(0).endsWith(typed));
}

// Down in the title moves into the body, at its start.
TEST_F(NoteRestoreTest, DownInTheTitleMovesIntoTheBody)
{
    const auto note = makeNote(QStringLiteral("题"), doc({para(QStringLiteral("第一行"))}));
    NoteContentHost host(note.uuid.toString());
    host.resize(900, 640);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host, 5000));
    ASSERT_TRUE(waitUntil([&] { return host.view() && host.view()->surface() && host.view()->titleField(); }));
    host.view()->titleField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return host.view()->titleField()->hasFocus(); }));
    QTest::keyClick(host.view()->titleField(), Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return host.view()->surface()->hasFocus(); }, 3000));
    QTest::keyClicks(host.view()->surface(), QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([&] { return host.controller()->hasPendingChange() || host.controller()->isCache(); }));
    const QStringList texts = blockTexts(*host.controller());
    EXPECT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.value(0).contains(QStringLiteral("x"))) << texts.join(u'|').toStdString();
}

// A document open in its editor when the theme turns dark: the surface, its blocks and
// the title repaint at once, without leaving and coming back.
// A note whose editor is ready before its page is on screen (a busy turn, a
// tab that shows later): its title takes the keyboard as it shows, and keys
// typed at once go into it.
TEST_F(NoteRestoreTest, ANoteReadyBeforeItShowsTakesTheKeyboardInItsTitleAsItShows)
{
    const auto note = makeNote(QStringLiteral("题"), doc({para(QStringLiteral("第一行"))}));
    QWidget window;
    window.resize(900, 640);
    auto *other = new QLineEdit(&window);
    other->setGeometry(0, 0, 200, 24);
    auto *host = new NoteContentHost(note.uuid.toString(), &window);
    host->setGeometry(0, 30, 900, 600);
    host->hide();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return host->view() && host->view()->titleField(); }));
    // Turns go by before the page shows.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(other->hasFocus());
    host->show();
    EXPECT_TRUE(host->view()->titleField()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("KL"));
    EXPECT_EQ(host->view()->titleField()->text(), QStringLiteral("题KL"));
    EXPECT_TRUE(other->text().isEmpty());
}

TEST_F(NoteRestoreTest, AnOpenDocumentEditorFollowsAThemeChange)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString group = addGroup(repo, QStringLiteral("分组"));
    const auto node = addNode(repo, group, QStringLiteral("主题"));
    DuvuZirDocTabContent content(node, std::nullopt, spaceId);
    content.resize(800, 500);
    content.show();
    const auto view = [&] { return qobject_cast<ZoltRichContentView *>(content.editorView()); };
    ASSERT_TRUE(waitUntil([&] { return view() && view()->surface() && content.richController()->editController(); }));
    EXPECT_FALSE(content.richController()->editController()->editTheme().isDark);
    useTheme(true);
    ASSERT_TRUE(waitUntil([&] { return content.richController()->editController()->editTheme().isDark; }, 3000));
    EXPECT_EQ(view()->titleField()->palette().color(QPalette::Text), DesktopLayoutTokens::current().textColor());
    EXPECT_EQ(view()->titleField()->accessibleName(), DuvuZirDocTabContent::kTitleName);
    EXPECT_EQ(view()->surface()->accessibleName(), DuvuZirDocTabContent::kBodyName);
    // As assistive tools read it: the field's name and its description, which its hint gives.
    QAccessibleInterface *title = QAccessible::queryAccessibleInterface(view()->titleField());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("文档标题"));
    EXPECT_EQ(title->text(QAccessible::Description), QStringLiteral("文档标题"));
    savePicture(content, QStringLiteral("doc-editor-after-dark"));
    useTheme(false);
}

} // namespace
} // namespace tavrio::test
