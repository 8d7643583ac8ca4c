#pragma once

#include "editor/block/zolt_block.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

namespace editor {

class BlockManager;
class CopyService;
class EditorClipboard;
class SelectState;
class ZoltEditController;

// The editor's copies. Each writes `clipboard` when one is given, else the
// system clipboard.
struct CopyUtils
{
    static QString htmlHead();
    static QString bodyStart(const QString &copyId);
    static QString htmlEnd() { return QStringLiteral("</body></html>"); }

    // The controller's selection as elements under a new copy id, through
    // the controller's copy service and clipboard; nothing without a
    // selection. The elements are taken before the first suspension, so a
    // caller may edit the document right after starting it.
    static QCoro::Task<void> copySelect(ZoltEditController &controller);
    // The selection as Markdown, plain text only; nothing without a selection.
    static QCoro::Task<void> copySelectMarkdown(const SelectState &selection, const BlockManager &blocks,
                                                EditorClipboard *clipboard = nullptr);
    // The selection as plain text; nothing without a selection.
    static QCoro::Task<void> copySelectText(const SelectState &selection, const BlockManager &blocks,
                                            EditorClipboard *clipboard = nullptr);
    // The whole document as our own clipboard item (plain text only when
    // `copyText`), under a new copy id with the copy cache rewritten.
    // One image: the element under a new copy id, one clipboard item with
    // its HTML, its text and its local file (when not empty) as a file.
    static QCoro::Task<void> copyImage(PryxElementPtr element, QString file, CopyService &service,
                                       EditorClipboard *clipboard = nullptr);
    static QCoro::Task<void> copyAll(const BlockManager &blocks, CopyService &service, bool copyText = false,
                                     EditorClipboard *clipboard = nullptr);
};

} // namespace editor
