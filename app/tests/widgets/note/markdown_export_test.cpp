/*
 * Takes a note of one text and three image elements through Markdown export and checks each stage:
 * the image ids found, the links written, and the file with its images on disk. The blocks come
 * from the NoteBlocks fixture. One map from id to stored path feeds both the link builder and the
 * writer, so a link and the file it names have to agree.
 */
#include "app/tests/widgets/note/note_block_fixture.h"
#include "app/widgets/note/markdown_export_utils.h"

#include "base/testing/temp_home.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_text_element.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// The id also fills the file field, so the element holds no real path.
std::shared_ptr<editor::PryxImageElement> image(const QString &id, const QString &alt = {})
{
    auto element = std::make_shared<editor::PryxImageElement>();
    element->id = id;
    element->file = id;
    if (!alt.isEmpty())
        element->alt = alt;
    return element;
}

TEST(MarkdownExportTest, ImagesAreWrittenBesideTheMarkdownWithTheirDescriptions)
{
    base::test::TempHome home;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString stored = home.file("space/assets/a1/a1.png");
    QDir().mkpath(QFileInfo(stored).absolutePath());
    ASSERT_TRUE(picture.save(stored));

    test::NoteBlocks blocks;
    const auto &list = blocks.fromElements({editor::PryxTextElement::make({.text = QStringLiteral("看 *这里*")}),
                                            image("a1", QStringLiteral("一只猫")), image("missing"), image("a1")});
    // a1 occurs twice but is listed once, in first-seen order; missing is listed although it has
    // no stored file.
    EXPECT_EQ(MarkdownExportUtils::imageIdsOf(list), (QStringList{"a1", "missing"}));

    // Only a1 is mapped: its link takes the stored file's extension, while missing keeps its bare
    // id.
    const MarkdownExportUtils::LocalImages images{{"a1", stored}};
    editor::MarkdownOptions options;
    options.filePathBuilder = MarkdownExportUtils::pathBuilder(images);
    QString markdown;
    for (const auto &block : list)
        markdown += QStringLiteral("\n\n") + block->element()->getMarkDown(options);
    EXPECT_EQ(markdown, "\n\n看 \\*这里\\*\n\n![一只猫](assets/a1.png)\n\n![](assets/missing)\n\n![](assets/a1.png)");
    // Nothing points at a server, whoever is signed in.
    EXPECT_FALSE(markdown.contains("://"));
    EXPECT_FALSE(markdown.contains("//"));

    const QString target = home.file("out/笔记.md");
    QDir().mkpath(QFileInfo(target).absolutePath());
    EXPECT_TRUE(MarkdownExportUtils::writeWithImages(target, markdown.toUtf8(), images).isEmpty());
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file starts with its first block, without the line breaks before it.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), markdown.mid(2));
    EXPECT_EQ(QImage(home.file("out/assets/a1.png")).size(), QSize(4, 3));

    // An id that is no plain name is never a path.
    const MarkdownExportUtils::LocalImages hostile{{"../escape", stored}};
    EXPECT_TRUE(MarkdownExportUtils::writeWithImages(target, "x", hostile).isEmpty());
    // Joined under assets, this id would resolve to out/escape.png, hence the path checked here.
    EXPECT_FALSE(QFile::exists(home.file("out/escape.png")));
    // Parent folders are not created by the writer, which is why the test calls mkpath before the
    // first write.
    EXPECT_THROW(MarkdownExportUtils::writeWithImages(home.file("no/such/dir/x.md"), "x", {}), std::exception);
}

} // namespace
