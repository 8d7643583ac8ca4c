#pragma once

#include <qcoro/qcorotask.h>

namespace editor {

class BlockManager;
class CopyService;
class SelectState;

// The editor's copies besides the plain selection copy. They read only the
// selection and the blocks, so any editor (or a test surface) can hand them in.
struct CopyUtils
{
    // The selection as Markdown, plain text only; nothing without a selection.
    static QCoro::Task<void> copySelectMarkdown(const SelectState &selection, const BlockManager &blocks);
    // The selection as plain text; nothing without a selection.
    static QCoro::Task<void> copySelectText(const SelectState &selection, const BlockManager &blocks);
    // The whole document as our own clipboard item (plain text only when
    // `copyText`), under a new copy id with the copy cache rewritten.
    static QCoro::Task<void> copyAll(const BlockManager &blocks, CopyService &service, bool copyText = false);
};

} // namespace editor
