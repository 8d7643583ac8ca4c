/*
 * Opens shared notes in the real view against a fake cloud and checks the password prompt, the
 * note page, the menus and the export. SetUp stores three shares in the cloud and puts a scripted
 * backend behind the save dialogs; show() then builds a view for one share and waits for it to
 * load. Tests that need other data change the cloud's maps before calling show(), because the note
 * is fetched while the view loads.
 */
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note_share/share_cloud.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/note_share_view.h"
#include "app/view/desktop/note/note_types.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/file/file_dialog_service.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace tavrio::test {
namespace {

using cloud_client::ZoltNote;
using cloud_client::ZoltNoteShare;

// Answers every save dialog with one path, or cancels it, and counts.
class ScriptedSaves final : public FileDialogBackend
{
public:
    // Unset means the user cancelled; a path means it was chosen.
    std::optional<QString> answer;
    // Gains one entry for each save dialog, so its size tells how often one was asked for.
    QStringList suggested;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString name, FileFilter) override
    {
        suggested << name;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

// The three shares cover a private rich note with a password, a public rich note, and a public
// mind map that has no content at all.
class NoteShareViewTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        cloud.signIn();
        rich = addShare(QStringLiteral("周报"), NoteTypes::kRichText, doc({para(QStringLiteral("本周完成了分享页"))}), false,
                        QStringLiteral("right123"));
        open = addShare(QStringLiteral("公开笔记"), QStringLiteral("rich"), doc({para(QStringLiteral("公开内容"))}), true,
                        std::nullopt);
        mind = addShare(QStringLiteral("导图"), NoteTypes::kMindMap, QString(), true, std::nullopt);
        saves = std::make_shared<ScriptedSaves>();
        // The pointer is shared with the dialog service, so a test can change the answer and read
        // the suggested names while the backend is installed.
        FileDialogService::setBackendForTesting(saves);
    }
    void TearDown() override
    {
        // The view goes while the dialog backend and the base fixture it was opened under are
        // still in place.
        view.reset();
        FileDialogService::resetForTesting();
        NotePageTest::TearDown();
    }

    QString addShare(const QString &title, const QString &type, const QString &content, bool isPublic,
                     std::optional<QString> password)
    {
        ZoltNote note;
        note.title = title;
        note.noteType = type;
        // Empty content leaves the field unset instead of storing an empty string; the mind map
        // relies on this to be a note without content.
        if (!content.isEmpty())
            note.noteContent = content;
        cloud.notes.insert(note.uuid.toString(), note);
        ZoltNoteShare share;
        share.id = cloud.nextId++;
        // The share refers to its note by uuid, and the two maps have separate keys. The id
        // returned is the share's, which is what a page is opened with; reaching the note takes
        // the share's noteId.
        share.noteId = note.uuid;
        share.isPublic = isPublic;
        share.password = std::move(password);
        cloud.shares.insert(share.uuid.toString(), share);
        return share.uuid.toString();
    }

    NoteShareView &show(const QString &shareId, std::optional<QString> p)
    {
        // Replaces the view of an earlier call, so a reference returned before is dead after the
        // next show().
        view = std::make_unique<NoteShareView>(new NoteShareController(shareId, std::move(p)));
        view->resize(1000, 700);
        view->show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a reference.
        EXPECT_TRUE(waitUntil([&] { return !view->controller()->isLoading(); }));
        // A loaded note builds its content a turn later.
        waitUntil([&] { return view->surface() || view->canvas() || !view->controller()->note; }, 3000);
        return *view;
    }

    ShareCloud cloud;
    QString rich, open, mind;
    std::shared_ptr<ScriptedSaves> saves;
    std::unique_ptr<NoteShareView> view;
};

TEST_F(NoteShareViewTest, APublicShareOrTheRightPasswordOpensTheNoteAnythingElseAsksForThePassword)
{
    struct Case
    {
        const char *label;
        QString share;
        std::optional<QString> p;
        bool opens;
    };
    // A missing share is expected to look just like a wrong password: the prompt is shown and
    // nothing tells the visitor that the share does not exist.
    const Case cases[] = {
        {"private with the right p", rich, QStringLiteral("right123"), true},
        {"private with a wrong p", rich, QStringLiteral("wrong"), false},
        {"private without p", rich, std::nullopt, false},
        {"public without p", open, std::nullopt, true},
        {"public with any p", open, QStringLiteral("whatever"), true},
        {"missing share", QStringLiteral("99999999-2222-4333-8444-555555555555"), QStringLiteral("x"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        NoteShareView &v = show(c.share, c.p);
        // Comparing with c.opens checks both pages in every case: one must be current and the
        // other must not.
        EXPECT_EQ(v.states()->currentWidget() == v.notePage(), c.opens);
        EXPECT_EQ(v.states()->currentWidget() == v.passwordPage(), !c.opens);
        EXPECT_EQ(v.controller()->note.has_value(), c.opens);
        if (c.opens) {
            EXPECT_EQ(v.titleLabel()->text(), v.controller()->note->title.value_or(QString()));
            ASSERT_NE(v.surface(), nullptr);
        } else {
            // The refused password is put in the field for correction; a share opened without one
            // shows an empty field.
            EXPECT_EQ(v.passwordField()->text(), c.p.value_or(QString()));
        }
    }
}

TEST_F(NoteShareViewTest, TypingTheRightPasswordAndPressingEnterOpensTheNoteAWrongOneKeepsThePrompt)
{
    NoteShareView &v = show(rich, std::nullopt);
    ASSERT_EQ(v.states()->currentWidget(), v.passwordPage());
    savePicture(v, QStringLiteral("shared-page-password-light"));
    useTheme(true);
    {
        // A second view is built under the dark theme for its picture, so the prompt in `v` stays
        // as it was for the typing below.
        NoteShareView dark(new NoteShareController(rich, std::nullopt));
        dark.resize(1000, 700);
        ASSERT_TRUE(waitUntil([&] { return !dark.controller()->isLoading(); }));
        savePicture(dark, QStringLiteral("shared-page-password-dark"));
    }
    useTheme(false);

    // The first try is sent with the button and the second with Enter, so both ways of confirming
    // are exercised.
    QTest::keyClicks(v.passwordField(), QStringLiteral("nope"));
    QTest::mouseClick(v.confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !v.controller()->isLoading(); }));
    EXPECT_EQ(v.states()->currentWidget(), v.passwordPage());
    EXPECT_FALSE(v.controller()->note);

    // Selecting all makes the new text replace the old; without it the field would hold
    // "noperight123".
    v.passwordField()->selectAll();
    QTest::keyClicks(v.passwordField(), QStringLiteral("right123"));
    QTest::keyClick(v.passwordField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return v.surface() != nullptr; }));
    EXPECT_EQ(v.states()->currentWidget(), v.notePage());
    EXPECT_EQ(noteMenuTexts(v.menuEntries()),
              (QStringList{"保存笔记", "复制", "复制/复制纯文本", "复制/复制富文本", "复制/复制 Markdown", "复制/复制链接", "导出",
                           "导出/导出为图片", "导出/导出为 Markdown", "导出/导出为 PDF", "详情"}));
    // The password is checked once per try and the note asked for with it.
    EXPECT_EQ(cloud.server.calls.last().body["pwd"], "right123");
    // These pages send requests of their own, so the check of the last call has to come before
    // this loop.
    for (const bool dark : {false, true}) {
        useTheme(dark);
        NoteShareView page(new NoteShareController(rich, QStringLiteral("right123")));
        page.resize(1000, 700);
        ASSERT_TRUE(waitUntil([&] { return page.surface() != nullptr; }));
        savePicture(page, dark ? QStringLiteral("shared-page-note-dark") : QStringLiteral("shared-page-note-light"));
    }
    useTheme(false);
}

TEST_F(NoteShareViewTest, AMindMapWithoutContentShowsItsTitleAsRootAndExportsPngOnlyAfterASave)
{
    NoteShareView &v = show(mind, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return v.canvas() != nullptr; }));
    const auto &roots = v.controller()->mindMapController()->roots();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots.front()->info->content.value_or(QString()), QStringLiteral("导图"));
    // Compared with a rich note, the whole copy group and the Markdown and PDF exports are absent.
    EXPECT_EQ(noteMenuTexts(v.menuEntries()), (QStringList{"保存笔记", "导出", "导出/导出为图片", "详情"}));

    // A cancelled save dialog writes nothing and says nothing.
    Toast::show(nullptr, QString());
    // The message is read back after being blanked, so the comparison does not depend on a toast
    // left by an earlier test.
    const QString before = Toast::lastMessage();
    saves->answer.reset();
    finishWithin(v.controller()->exportAsPng());
    EXPECT_EQ(Toast::lastMessage(), before);
    // Shows that the dialog was really asked for; without this, an export that did nothing would
    // pass too.
    ASSERT_EQ(saves->suggested.size(), 1);

    // The process id keeps test processes running side by side from writing the same file.
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("tavrio-share-map-%1.png").arg(QCoreApplication::applicationPid()));
    saves->answer = path;
    finishWithin(v.controller()->exportAsPng());
    EXPECT_EQ(Toast::lastMessage(), NoteShareController::kExported + path);
    // Loading gives a null image when the file is missing or cannot be decoded, so this checks
    // more than that a file exists. The check does not abort, so the file is removed either way.
    QImage written(path);
    EXPECT_FALSE(written.isNull());
    QFile::remove(path);
}

TEST_F(NoteShareViewTest, ExportNamesCannotLeaveTheChosenFolderAndTheMarginFollowsTheWindow)
{
    // The title combines a parent folder step, a slash and a control character, each of which the
    // suggested file name has to lose.
    cloud.notes[cloud.shares[open].noteId.toString()].title = QStringLiteral("../a/b\x01");
    NoteShareView &v = show(open, std::nullopt);
    const QString name = v.controller()->exportName(QStringLiteral("png"));
    EXPECT_FALSE(name.contains(u'/'));
    EXPECT_FALSE(name.startsWith(u'.'));
    EXPECT_FALSE(name.contains(QChar(1)));
    EXPECT_TRUE(name.endsWith(QStringLiteral(".png")));
    // The wide rows fit (width - 1400) / 2: 1600 gives 100 and 2000 gives 300. At 1440 that is
    // exactly 20, and narrower windows stay at 20, which is why 1439 and 1440 are both listed.
    const std::pair<int, int> margins[] = {{1000, 20}, {1439, 20}, {1440, 20}, {1600, 100}, {2000, 300}};
    for (const auto &[width, margin] : margins)
        EXPECT_EQ(NoteShareView::sideMargin(width), margin) << width;
}

TEST_F(NoteShareViewTest, AnOpenShareWhoseNoteIsGoneSaysSoInsteadOfSpinning)
{
    // The share itself stays public, so no password is asked for and the page has to explain the
    // missing note.
    cloud.notes.remove(cloud.shares[open].noteId.toString());
    NoteShareView &v = show(open, std::nullopt);
    EXPECT_EQ(v.states()->currentWidget(), v.notePage());
    EXPECT_EQ(v.stateLabel()->text(), NoteShareView::kMissing);
    EXPECT_TRUE(v.stateLabel()->isVisible());
}

} // namespace
} // namespace tavrio::test
