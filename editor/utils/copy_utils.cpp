#include "editor/utils/copy_utils.h"

#include "editor/block/block_manager.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/commons/util/uuid_utils.h"
#include "editor/state/select_state.h"

namespace editor {

namespace {

using ElementText = QString (*)(const PryxElement &);

QString markdownOf(const PryxElement &element) { return element.getMarkDown(); }
QString textOf(const PryxElement &element) { return element.getText(); }

// The selection walk: the head block's tail, the middle blocks whole, the
// last block's head, joined by `joiner`. None without a selection.
std::optional<QString> walkSelection(const SelectState &selection, const BlockManager &blocks, ElementText form,
                                     const QString &joiner)
{
    if (!selection.hasSelect())
        return std::nullopt;
    const auto start = selection.realStart();
    const auto end = selection.realEnd();
    if (!start || !end || !start->block || !end->block || !start->textPosition || !end->textPosition)
        return std::nullopt;
    ZoltBlock &first = *start->block;
    ZoltBlock &last = *end->block;
    if (first == last)
        return form(*first.copyElement(*start->textPosition, *end->textPosition));
    QString out = form(*first.copyElement(*start->textPosition, TextPosition{first.length()}));
    const int from = blocks.indexOfBlockByBlock(first);
    const int to = blocks.indexOfBlockByBlock(last);
    for (int i = from + 1; i < to; ++i)
        out += joiner + form(*blocks.blocks[size_t(i)]->element());
    out += joiner + form(*last.copyElement(TextPosition{0}, *end->textPosition));
    return out;
}

} // namespace

QCoro::Task<void> CopyUtils::copySelectMarkdown(const SelectState &selection, const BlockManager &blocks)
{
    if (const auto text = walkSelection(selection, blocks, markdownOf, QStringLiteral("\n\n")))
        co_await writeClipboardText(*text);
}

QCoro::Task<void> CopyUtils::copySelectText(const SelectState &selection, const BlockManager &blocks)
{
    if (const auto text = walkSelection(selection, blocks, textOf, QStringLiteral("\n")))
        co_await writeClipboardText(*text);
}

QCoro::Task<void> CopyUtils::copyAll(const BlockManager &blocks, CopyService &service, bool copyText)
{
    const QString id = UuidUtils::v1();
    QString html = CopyService::clipboardHeader() + id + QStringLiteral("'>");
    QString text;
    PryxElements elements;
    for (const ZoltBlockPtr &block : blocks.blocks) {
        PryxElementPtr element = block->element();
        elements.push_back(element);
        if (!copyText)
            html += element->getHtml();
        text += u'\n' + element->getText();
    }
    co_await service.saveCopyCache(std::move(elements), id);
    html += QStringLiteral("</body></html>");
    if (copyText)
        co_await writeClipboardText(text);
    else
        co_await writeClipboardItem(html, text);
}

} // namespace editor
