#include "editor/utils/item_utils.h"

#include "editor/block/element/pryx_text_element.h"

#include <algorithm>

namespace editor {

namespace {
PryxTextElement *textOf(const ZoltBlockPtr &block)
{
    return dynamic_cast<PryxTextElement *>(block->element().get());
}

bool isNumbered(const PryxTextElement *e)
{
    return e && e->itemType == QLatin1String("oli");
}

bool isQuote(const PryxTextElement &e)
{
    return e.type == QLatin1String("quote");
}
} // namespace

void ItemUtils::calcBlockListIndex(const std::vector<ZoltBlockPtr> &blocks, int index)
{
    PryxTextElement *e = textOf(blocks[size_t(index)]);
    if (!isNumbered(e))
        return;
    e->listIndex = 1;
    const bool q = isQuote(*e);
    const qint64 dE = e->indent.value_or(0);
    for (int j = index - 1; j >= 0; --j) {
        const PryxTextElement *p = textOf(blocks[size_t(j)]);
        if (!p || isQuote(*p) != q)
            continue;
        if (p->level > e->level) {
            if (e->level == 0)
                return;
            continue;
        }
        if (p->level < e->level)
            return;
        const qint64 dP = p->indent.value_or(0);
        if (isNumbered(p)) {
            if (p->level > 0 || dP == dE) {
                e->listIndex = p->listIndex + 1;
                return;
            }
            if (dP > dE)
                continue;
            return;
        }
        if (p->level > 0 || dP <= dE)
            return;
    }
}

void ItemUtils::calcDynamicBlockListIndex(const std::vector<ZoltBlockPtr> &blocks, int index)
{
    const PryxTextElement *e = textOf(blocks[size_t(index)]);
    if (!isNumbered(e))
        return;
    const bool q = isQuote(*e);
    int a = -1;
    for (int j = index; j >= 0; --j) {
        const PryxTextElement *p = textOf(blocks[size_t(j)]);
        if (!p || isQuote(*p) != q)
            continue;
        if (e->level != 0 ? p->level < e->level : p->level != 0) {
            a = j;
            break;
        }
    }
    for (int j = std::max(a, 0); j <= index; ++j)
        calcBlockListIndex(blocks, j);
}

} // namespace editor
