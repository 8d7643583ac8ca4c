/*
 * Rewrites a list of blocks so that it fits the place where it is about to be inserted.
 * `dealInsertBlocks` first normalises the list, which can drop, split or replace blocks, and then
 * runs three passes that stamp the caret block's indent, list kind and quote style onto the
 * result. The passes change blocks in place, and blocks that the first step hands through are the
 * caller's own objects, so the caller sees those changes. Each pass prefers the light record of a
 * pasted paragraph and falls back to the block's element.
 */
#include "editor/utils/text_utils.h"

#include "crdt/utils/small_pool.h"
#include "editor/block/code/code_block.h"
#include "editor/block/text/text_block.h"
#include "editor/commons/util/pasted_paragraph.h"

#include <algorithm>
#include <limits>

namespace editor {

namespace {
TextBlock *asText(const ZoltBlockPtr &block)
{
    return block ? block->asText() : nullptr;
}

// A pasted paragraph not built yet: adjusted in place, so a large paste
// never holds every paragraph as an element.
PastedParagraph *unbuiltPasted(const ZoltBlockPtr &block)
{
    const TextBlock *text = asText(block);
    return text ? text->textElement.pastedParagraph().get() : nullptr;
}
} // namespace

std::vector<ZoltBlockPtr> TextUtils::dealInsertBlocks(const ZoltBlockPtr &caretBlock,
                                                      const std::vector<ZoltBlockPtr> &blocks)
{
    // Has to come first: it can split one block into several, and each resulting line needs its
    // own indent, list kind and quote style.
    std::vector<ZoltBlockPtr> list = preDealInsertBlocks(blocks);
    dealInsertIndent(caretBlock, list);
    dealInsertItemType(caretBlock, list);
    dealInsertQuoteType(caretBlock, list);
    return list;
}

std::vector<ZoltBlockPtr> TextUtils::preDealInsertBlocks(const std::vector<ZoltBlockPtr> &blocks)
{
    // A lone code block without a line break becomes a plain text block. Code with several lines,
    // or code among other blocks, stays code.
    if (blocks.size() == 1) {
        if (auto *code = blocks.front() ? blocks.front()->asCode() : nullptr;
            code && !code->codeElement->code.contains(QLatin1Char('\n'))) {
            return {crdt::makePooledShared<TextBlock>(code->host,
                                                      PryxTextElement::make({.text = code->codeElement->code}))};
        }
    }
    std::vector<ZoltBlockPtr> out;
    out.reserve(blocks.size());
    // Runs of empty text blocks shrink to one: of text, empty, empty, text, the second empty block
    // is dropped. A block that is not text ends the run.
    bool lastWasEmptyText = false;
    for (const auto &block : blocks) {
        TextBlock *text = asText(block);
        if (!text) {
            out.push_back(block);
            lastWasEmptyText = false;
            continue;
        }
        const std::shared_ptr<PastedParagraph> pasted = text->textElement.pastedParagraph();
        const std::optional<QString> known = pasted ? pasted->plainText() : std::nullopt;
        const QString plain = known ? *known : text->textElement->getText();
        if (plain.isEmpty()) {
            if (!lastWasEmptyText)
                out.push_back(block);
            lastWasEmptyText = true;
            continue;
        }
        lastWasEmptyText = false;
        if (!plain.contains(QLatin1Char('\n'))) {
            out.push_back(block);
            continue;
        }
        // split() keeps empty pieces, so "a\n\nb" gives three blocks with an empty one in the
        // middle; the collapsing above does not reach them.
        for (const QString &line : plain.split(QLatin1Char('\n')))
            out.push_back(
                crdt::makePooledShared<TextBlock>(text->host, text->textElement->copyStyle(line, TextRuns())));
    }
    return out;
}

void TextUtils::dealInsertIndent(const ZoltBlockPtr &caretBlock, const std::vector<ZoltBlockPtr> &blocks)
{
    if (blocks.empty())
        return;
    // The shallowest indent of the list, with a missing indent counting as 0.
    qint64 least = std::numeric_limits<qint64>::max();
    for (const auto &block : blocks) {
        const PastedParagraph *pasted = unbuiltPasted(block);
        least = std::min(least, (pasted ? pasted->indent : block->element()->indent).value_or(0));
    }
    const qint64 caret = caretBlock ? caretBlock->element()->indent.value_or(0) : 0;
    for (const auto &block : blocks) {
        if (PastedParagraph *pasted = unbuiltPasted(block)) {
            // Moves the whole list so that its shallowest block lands on the caret's indent and
            // the relative depths stay: indents 2, 3, 2 at a caret with indent 1 have a least of 2
            // and become 1, 2, 1. A result of 0 is stored as no indent.
            const qint64 indent = pasted->indent.value_or(0) + caret - least;
            pasted->indent = indent == 0 ? std::nullopt : std::optional<qint64>(indent);
            block->needLayout = true;
            continue;
        }
        const PryxElementPtr e = block->element();
        const qint64 indent = e->indent.value_or(0) + caret - least;
        e->indent = indent == 0 ? std::nullopt : std::optional<qint64>(indent);
        block->needLayout = true;
    }
}

void TextUtils::dealInsertItemType(const ZoltBlockPtr &caretBlock, const std::vector<ZoltBlockPtr> &blocks)
{
    TextBlock *caret = caretBlock ? asText(caretBlock) : nullptr;
    if (blocks.empty() || !caret)
        return;
    const QString item = caret->textElement->itemType.value_or(QString());
    // At a caret block of any other kind the inserted blocks keep the list kind they came with.
    if (item != QLatin1String("oli") && item != QLatin1String("li") && item != QLatin1String("check"))
        return;
    for (const auto &block : blocks) {
        // A pasted paragraph is a text block too, so it is tested first; the other branch would go
        // through its element.
        if (PastedParagraph *pasted = unbuiltPasted(block))
            pasted->itemType = item;
        else if (TextBlock *text = asText(block))
            text->textElement->itemType = item;
    }
}

void TextUtils::dealInsertQuoteType(const ZoltBlockPtr &caretBlock, const std::vector<ZoltBlockPtr> &blocks)
{
    TextBlock *caret = caretBlock ? asText(caretBlock) : nullptr;
    if (blocks.empty() || !caret || caret->textElement->type != QLatin1String("quote"))
        return;
    for (const auto &block : blocks) {
        if (PastedParagraph *pasted = unbuiltPasted(block))
            pasted->quote = true;
        else if (TextBlock *text = asText(block))
            text->textElement->type = QStringLiteral("quote");
    }
}

} // namespace editor
