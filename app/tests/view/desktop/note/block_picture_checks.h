#pragma once

#include "editor/block/block_picture.h"
#include "editor/block/code/code_block.h"
#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"

#include <QHash>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace tavrio::test {

// Reads an exported image of a note back, a block at a time, where the
// blocks of `picture` lie in it: `origin` is the first block's corner in
// logical pixels, `scale` the image's pixels per logical pixel.
class BlockPictureReader
{
public:
    BlockPictureReader(QImage image, double scale, QPointF origin)
        : _image(image.convertToFormat(QImage::Format_RGB32)), _scale(scale), _origin(origin)
    {
    }

    QRect area(const editor::ZoltBlock &block, const QRectF &inBlock) const
    {
        const QRectF logical = inBlock.translated(_origin + QPointF(0, block.top));
        return QRectF(logical.topLeft() * _scale, logical.size() * _scale).toAlignedRect() & _image.rect();
    }
    int count(const QRect &area, const std::function<bool(QColor)> &counts) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += counts(_image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
    static bool near(QColor a, QColor b, int by)
    {
        return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by
               && std::abs(a.blue() - b.blue()) <= by;
    }
    // Pixels unlike the area's own colour (its most frequent one) by more
    // than `by` in a channel: text, whatever the theme, at the default.
    int ink(const QRect &area, int by = 60) const
    {
        QHash<QRgb, int> seen;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++seen[_image.pixel(x, y)];
        QRgb ground = 0;
        int most = -1;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                ground = it.key();
            }
        return count(area, [&](QColor c) { return !near(c, QColor::fromRgb(ground), by); });
    }

    // The first picture, code block and table of `picture` are in the image
    // whole: the picture in `pictureColour`, the code's text and every cell's
    // text drawn, and nothing where the code block's controls sit in the editor.
    void expectWholeBlocks(const editor::BlockPicture &picture, QColor pictureColour) const
    {
        const editor::ImageBlock *image = nullptr;
        const editor::CodeBlock *code = nullptr;
        const editor::TableBlock *table = nullptr;
        for (const auto &block : picture.blocks()) {
            image = image ? image : block->asImage();
            code = code ? code : block->asCode();
            table = table ? table : block->asTable();
        }
        ASSERT_TRUE(image && code && table);

        const QRectF shown(image->imageOrigin() + QPointF(1, 1) * editor::ImageBlock::imagePadding,
                           QSizeF(image->showWidth, image->showHeight));
        const QRect inner = area(*image, shown.adjusted(2, 2, -2, -2));
        EXPECT_EQ(count(inner, [&](QColor c) { return near(c, pictureColour, 8); }), inner.width() * inner.height())
            << "the picture";

        const QRectF text(editor::CodeBlock::paddingLeft, editor::CodeBlock::paddingTop,
                          code->width() - editor::CodeBlock::paddingLeft - editor::CodeBlock::paddingRight,
                          code->height() - editor::CodeBlock::paddingTop - editor::CodeBlock::paddingBottom);
        EXPECT_GT(ink(area(*code, text)), 4) << "the code";
        // The box's rounded corner is left out of the picker's strip.
        for (const QRectF &control :
             {code->languagePickerRect().adjusted(6, 2, 0, -2), code->copyButtonRect(), code->deleteButtonRect()}) {
            const QRect at = area(*code, control);
            EXPECT_EQ(ink(at, 2), 0) << "a control of the code block at " << at.x() << "," << at.y();
        }

        for (qint64 r = 0; r < table->rowCount(); ++r)
            for (qint64 c = 0; c < table->colCount(); ++c) {
                const auto cell = table->getCell(r, c);
                const QRectF box(table->cellContentOrigin(r, c) - QPointF(0, table->top),
                                 QSizeF(cell->width(), cell->height()));
                EXPECT_GT(ink(area(*table, box)), 4) << "cell " << r << "," << c;
            }
    }

private:
    QImage _image;
    double _scale;
    QPointF _origin;
};

// A note's picture, code block and two-by-two table, each cell with its text.
inline QStringList pictureCodeAndTable(const QString &imageJson, const QStringList &cellTexts)
{
    return {imageJson, QStringLiteral(R"({"type":"code","level":0,"code":"int answer = 42;","language":""})"),
            QStringLiteral(R"({"type":"table","level":0,"rows":[[{"type":"text","level":0,"text":"%1"},)"
                           R"({"type":"text","level":0,"text":"%2"}],[{"type":"text","level":0,"text":"%3"},)"
                           R"({"type":"text","level":0,"text":"%4"}]]})")
                .arg(cellTexts.value(0), cellTexts.value(1), cellTexts.value(2), cellTexts.value(3))};
}

} // namespace tavrio::test
