#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/image/image_block.h"
#include "editor/block/text/text_block.h"
#include "editor/tests/blocks/fake_assets.h"
#include "editor/tests/blocks/test_host.h"
#include "ui_kit/tests/gallery.h"

#include "base/testing/wait.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace editor {
namespace {

using test::item;
using test::paragraph;

std::vector<PryxElementPtr> sampleDocument()
{
    TextElementInit h1;
    h1.level = 1;
    TextElementInit h3;
    h3.level = 3;
    TextElementInit quote;
    quote.type = QStringLiteral("quote");
    TextElementInit centred;
    centred.alignment = QStringLiteral("center");
    auto checked = item(QStringLiteral("check"));
    checked->text = QStringLiteral("已完成的事项");
    checked->checked = true;
    auto open = item(QStringLiteral("check"));
    open->text = QStringLiteral("待办事项");
    auto bold = paragraph(QStringLiteral("正文段落，含有"));
    TextElementInit run;
    run.text = QStringLiteral("粗体");
    run.bold = true;
    bold->insertElement(bold->calcLength(), PryxTextElement(run));
    TextElementInit formula;
    formula.text = QStringLiteral("x^2+y^2");
    formula.itemType = QStringLiteral("formula");
    bold->insertElement(bold->calcLength(), PryxTextElement(formula));
    auto oli = [](const QString &text, qint64 indent) {
        auto e = item(QStringLiteral("oli"), indent);
        e->text = text;
        return e;
    };
    auto li = item(QStringLiteral("li"));
    li->text = QStringLiteral("无序列表项");
    auto image = std::make_shared<PryxImageElement>();
    image->id = QStringLiteral("pic");
    image->width = 240;
    image->height = 120;
    image->alignment = QStringLiteral("center");
    auto broken = std::make_shared<PryxImageElement>();
    broken->id = QStringLiteral("broken");
    return {paragraph(QStringLiteral("一级标题"), h1),
            bold,
            paragraph(QStringLiteral("三级标题"), h3),
            oli(QStringLiteral("第一项"), 0),
            oli(QStringLiteral("第二项"), 0),
            oli(QStringLiteral("缩进的子项"), 1),
            oli(QStringLiteral("第三项"), 0),
            li,
            checked,
            open,
            paragraph(QStringLiteral("引用的第一行"), quote),
            paragraph(QStringLiteral("引用的第二行，与上一行连成一段"), quote),
            std::make_shared<LineElement>(),
            paragraph(QStringLiteral("居中的段落"), centred),
            image,
            std::make_shared<PryxCodeElement>(QStringLiteral("int main() {\n    return 0; // 结束\n}"),
                                              QStringLiteral("cpp")),
            broken};
}

TEST(SampleDocument, PaintsEveryBlockKind)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("pic.png"));
    {
        QImage art(240, 120, QImage::Format_RGB32);
        QPainter p(&art);
        QLinearGradient gradient(0, 0, 240, 120);
        gradient.setColorAt(0, QColor(0xFF2E86DE));
        gradient.setColorAt(1, QColor(0xFF10AC84));
        p.fillRect(art.rect(), gradient);
        p.end();
        ASSERT_TRUE(art.save(picture, "PNG"));
    }
    test::FakeAssets assets;
    assets.paths.insert(QStringLiteral("pic"), picture);
    for (bool dark : {false, true}) {
        EditSurface surface;
        surface.assets = &assets;
        if (dark)
            surface.ownTheme = EditTheme::dark();
        surface.resize(640, 1000);
        surface.setElements(sampleDocument());
        for (const auto &block : surface.manager.blocks)
            if (auto *image = dynamic_cast<ImageBlock *>(block.get()))
                base::test::wait(image->loadImage());
        surface.layoutBlocks();
        // A selection over the second paragraph and a caret in the heading.
        const auto &blocks = surface.manager.blocks;
        surface.selection.setStart(blocks[1]->getCursorPosition(TextPosition{2}));
        surface.selection.setEnd(blocks[1]->getCursorPosition(TextPosition{6}));
        surface.cursor.setCursorPosition(blocks[0]->getCursorPosition(TextPosition{2}));
        const QImage shot = surface.grab().toImage();
        EXPECT_EQ(blocks[6]->element()->listIndex, 3);
        EXPECT_EQ(blocks[5]->element()->listIndex, 1);
        ASSERT_TRUE(shot.save(
            ui_kit::test::galleryPath(QStringLiteral("editor_blocks_sample_%1").arg(dark ? "dark" : "light"))));
        // The caret on the image shows its toolbar; a selection over it darkens it.
        const auto &imageBlock = blocks[14];
        surface.cursor.setCursorPosition(imageBlock->getCursorPosition(TextPosition{1}));
        surface.selection.setStart(imageBlock->getCursorPosition(TextPosition{0}));
        surface.selection.setEnd(imageBlock->getCursorPosition(TextPosition{1}));
        ASSERT_TRUE(surface.grab().toImage().save(
            ui_kit::test::galleryPath(QStringLiteral("editor_blocks_image_toolbar_%1").arg(dark ? "dark" : "light"))));
        // Quote band colour behind the quote's padding.
        const auto &quoteBlock = *blocks[10];
        const QPoint inBand(int(surface.contentPadding.left() + 200),
                            int(surface.contentPadding.top() + quoteBlock.top + 3));
        EXPECT_EQ(shot.pixelColor(inBand), surface.editTheme().quoteBgColor);
    }
}

} // namespace
} // namespace editor
