#include "app/service/tag/tag_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/note/note_image_controllers.h"
#include "app/view/desktop/note/note_image_widget.h"
#include "app/view/desktop/note/note_info_dialog.h"
#include "app/view/desktop/note/note_task_dialog.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "editor/commons/entity/zolt_assets_file.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

class NotePiecesTest : public NotePageTest
{
protected:
    std::unique_ptr<TagPopupController> tags(QStringList known)
    {
        auto controller = std::make_unique<TagPopupController>(TagPopupController::kNoteType, spaceId);
        controller->loadTags = [known]() -> QCoro::Task<QStringList> { co_return known; };
        return controller;
    }
    QStringList rowNames(const TagPopupWidget &widget)
    {
        QStringList names;
        for (auto *row : widget.rows())
            if (row->parent())
                names << row->text();
        return names;
    }
};

TEST_F(NotePiecesTest, TheTagListPutsTheSelectionFirstAndFiltersByText)
{
    auto controller = tags({"a", "b", "c", " "});
    controller->setSelectTags(QStringLiteral("b"));
    wait(controller->refresh());
    EXPECT_EQ(controller->allTags, QStringList({"b", "a", "c"}));
    const std::pair<QString, QStringList> filters[] = {{"c", {"b", "c"}}, {"x", {"b"}}, {"", {"b", "a", "c"}}};
    for (const auto &[keyword, shown] : filters) {
        controller->searchTag(keyword);
        EXPECT_EQ(controller->filterTags, shown) << keyword.toStdString();
    }
    const std::pair<QString, QStringList> texts[] = {
        {QStringLiteral(" ,a, ,b, "), {"a", "b"}}, {QString(), {}}, {QStringLiteral("x,,y"), {"x", "y"}}};
    for (const auto &[text, selected] : texts) {
        controller->setSelectTags(text);
        EXPECT_EQ(controller->selectTags, selected) << text.toStdString();
    }
}

TEST_F(NotePiecesTest, EnterAddsTheTypedTagAndPutsItInTheTagTable)
{
    auto controller = std::make_unique<TagPopupController>(TagPopupController::kNoteType, spaceId);
    int changes = 0;
    TagPopupWidget widget(*controller, [&changes] { ++changes; });
    widget.resize(300, 300);
    widget.show();
    QLineEdit *field = widget.searchField()->controller();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(controller->selectTags.isEmpty());
    QTest::keyClicks(field, QStringLiteral("work"));
    EXPECT_TRUE(widget.addRow());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(controller->selectTags, QStringList({"work"}));
    EXPECT_EQ(controller->allTags.value(0), QStringLiteral("work"));
    EXPECT_TRUE(controller->inputText.isEmpty());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_GE(changes, 1);
    ASSERT_TRUE(waitUntil([&] {
        const auto all = wait(TagServiceImpl::getInstance(spaceId).queryAllTags());
        return std::any_of(all.begin(), all.end(), [](const auto &t) { return t.name == QStringLiteral("work"); });
    }));
    // Blanks can be selected, never reach the table and go at the next refresh.
    controller->inputText = QStringLiteral("  ");
    widget.add();
    EXPECT_TRUE(controller->selectTags.contains(QStringLiteral("  ")));
    wait(controller->refresh());
    EXPECT_FALSE(controller->selectTags.contains(QStringLiteral("  ")));
}

TEST_F(NotePiecesTest, SingleSelectKeepsOneTagAndThePopupInLightAndDark)
{
    for (const bool dark : {false, true}) {
        useTheme(dark);
        auto controller = tags({"工作", "生活", "学习"});
        controller->setSelectTags(QStringLiteral("工作"));
        TagPopupWidget widget(*controller, {}, true);
        widget.resize(300, 300);
        ASSERT_TRUE(waitUntil([&] { return controller->filterTags.size() == 3; }));
        widget.toggle(QStringLiteral("工作"));
        EXPECT_EQ(controller->selectTags, QStringList({"工作"}));
        widget.toggle(QStringLiteral("生活"));
        EXPECT_EQ(controller->selectTags, QStringList({"生活"}));
        controller->inputText = QStringLiteral("学");
        widget.searchField()->controller()->setText(QStringLiteral("学"));
        controller->searchTag(QStringLiteral("学"));
        savePicture(widget, dark ? QStringLiteral("tag-popup-dark") : QStringLiteral("tag-popup-light"));
        EXPECT_EQ(rowNames(widget), QStringList({"生活", "学习"}));
    }
    useTheme(false);
}

TEST_F(NotePiecesTest, ImageAssetsResolveToAFileAWebAddressOrNothing)
{
    const QString file = QDir(home.path()).filePath(QStringLiteral("pic.png"));
    QImage(40, 30, QImage::Format_RGB32).save(file);
    struct Row
    {
        const char *what;
        std::optional<editor::ZoltAssetsFile> record;
        QString path;
        bool remote;
        bool notFound;
    };
    const auto record = [](QString path, QString url) {
        editor::ZoltAssetsFile f;
        f.path = path;
        f.url = url;
        return std::optional(f);
    };
    const Row rows[] = {
        {"local file", record(file, {}), file, false, false},
        {"wrapped path", record(QStringLiteral("Directory: '") + file + QLatin1Char('\''), {}), file, false, false},
        {"web address", record({}, QStringLiteral("https://x.test/a.png")), QStringLiteral("https://x.test/a.png"), true, false},
        {"no path or url", record({}, {}), QString(), false, true},
        {"no record", std::nullopt, QString(), false, true},
    };
    for (const Row &row : rows) {
        ImageController controller(QStringLiteral("id"), spaceId);
        const auto answer = row.record;
        controller.setLookupForTesting([answer](QString) -> QCoro::Task<std::optional<editor::ZoltAssetsFile>> { co_return answer; });
        wait(controller.refresh());
        EXPECT_EQ(controller.path, row.path) << row.what;
        EXPECT_EQ(controller.isRemote, row.remote) << row.what;
        EXPECT_EQ(controller.notFound, row.notFound) << row.what;
    }
    EXPECT_EQ(NoteImagePaths::normalizePath(QStringLiteral("Directory: 'C:\\data\\img.png'")), QStringLiteral("C:\\data\\img.png"));
    EXPECT_EQ(NoteImagePaths::normalizePath(QStringLiteral("Directory: ''")), QStringLiteral("Directory: ''"));
    EXPECT_EQ(NoteImagePaths::getImageUuid(QStringLiteral("a 123e4567-e89b-12d3-a456-426614174000 b")),
              QStringList({"123e4567-e89b-12d3-a456-426614174000"}));

    const std::pair<QString, bool> thumbs[] = {{file, true}, {QString(), false}, {QStringLiteral("/nope.png"), false},
                                               {QStringLiteral("x/123e4567-e89b-12d3-a456-426614174000.png"), true}};
    for (const auto &[source, has] : thumbs) {
        NoteImageController controller(source);
        NoteImageWidget widget(controller);
        EXPECT_EQ(controller.hasImage, has) << source.toStdString();
    }
}

TEST_F(NotePiecesTest, TheViewerZoomsPansPagesAndClosesInLightAndDark)
{
    QStringList files;
    for (int i = 0; i < 2; ++i) {
        QImage image(400, 260, QImage::Format_RGB32);
        image.fill(i == 0 ? QColor(0x3a, 0x7b, 0xd5) : QColor(0xe0, 0x8a, 0x2e));
        files << QDir(home.path()).filePath(QStringLiteral("v%1.png").arg(i));
        image.save(files.back());
    }
    for (const bool dark : {false, true}) {
        useTheme(dark);
        QWidget window;
        window.resize(900, 600);
        window.show();
        auto *viewer = ImageViewer::show(&window, files, 1);
        EXPECT_EQ(viewer->index(), 1);
        EXPECT_EQ(viewer->geometry(), window.rect());
        viewer->setScale(10);
        EXPECT_EQ(viewer->scale(), ImageViewer::kMaxScale);
        viewer->setScale(0.1);
        EXPECT_EQ(viewer->scale(), ImageViewer::kMinScale);
        viewer->setScale(1);
        QTest::keyClick(viewer, Qt::Key_Left);
        EXPECT_EQ(viewer->index(), 0);
        QTest::keyClick(viewer, Qt::Key_Left);
        EXPECT_EQ(viewer->index(), 0);
        const QRectF before = viewer->imageRect();
        QTest::mousePress(viewer, Qt::LeftButton, {}, before.center().toPoint());
        QTest::mouseMove(viewer, before.center().toPoint() + QPoint(40, 10));
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, before.center().toPoint() + QPoint(40, 10));
        EXPECT_EQ(viewer->pan(), QPointF(40, 10));
        window.grab().save(notePictureFolder() + (dark ? QStringLiteral("/image-viewer-dark.png") : QStringLiteral("/image-viewer-light.png")));
        QPointer<ImageViewer> alive(viewer);
        QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(5, 300));
        EXPECT_TRUE(!alive || !alive->isVisible());
    }
    useTheme(false);
}

TEST_F(NotePiecesTest, InfoSizeAndTaskMessageTexts)
{
    const std::pair<qint64, QString> sizes[] = {{3072, "3.00"}, {0, "0.00"}, {1536, "1.50"}, {100, "0.10"}};
    for (const auto &[chars, text] : sizes)
        EXPECT_EQ(NoteInfoDialog::sizeText(chars), text) << chars;
    EXPECT_EQ(NoteTaskDialog::message(QStringLiteral("周报")), QStringLiteral("任务 \"周报\" 已成功创建。是否打开任务？"));
}

} // namespace
} // namespace tavrio::test
