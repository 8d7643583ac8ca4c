#pragma once

#include "app/widgets/note/markdown_export_utils.h"
#include "cloud_client/src/protocol/note_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QDateTime;
class QWidget;

namespace editor {
class EditorClipboard;
}

namespace tavrio {

class NoteEditor;
struct NoteOffscreenEditor;

// The actions on one stored note that its cards offer: copies, exports and
// the move into a document. No page has to show the note: content is laid
// out off screen from the stored record when an action needs it.
class NoteMixin
{
public:
    static inline const QString kUntitled = QStringLiteral("未命名笔记");
    static inline const QString kExported = QStringLiteral("导出成功：");
    static inline const QString kExportFailed = QStringLiteral("导出失败：");
    static inline const QString kNoNote = QStringLiteral("笔记不存在");
    static inline const QString kNoGroup = QStringLiteral("文档组不存在");
    static inline const QString kMoved = QStringLiteral("移动成功");
    static inline const QString kMoveFailed = QStringLiteral("移动失败：");
    static inline const QString kDeleteTitle = QStringLiteral("删除原笔记");
    static inline const QString kDeleteMessage = QStringLiteral("笔记已移动到文档，是否删除原笔记？");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kKeep = QStringLiteral("保留");
    static inline const QString kDeleted = QStringLiteral("原笔记已删除");

    virtual ~NoteMixin();

    // The host's note as it is when an action runs.
    virtual const std::optional<cloud_client::ZoltNote> &hostNote() const = 0;
    // Where dialogs and toasts open; none once the host's view is gone.
    virtual QWidget *hostContext() const = 0;

    QString noteType() const;
    bool isTextNote() const;
    QString noteTitle() const;
    QString getCreateTime() const;
    QString getUpdateTime() const;

    QCoro::Task<void> copyAsText(QWidget *context);
    QCoro::Task<void> copyAsRichText(QWidget *context);
    QCoro::Task<void> copyAsMarkdown(QWidget *context);
    // A link to a note inside the app has no form yet.
    void copyAsInternalLink() {}
    QCoro::Task<void> exportAsPdf(QWidget *context);
    QCoro::Task<void> exportAsMarkdown(QWidget *context);
    QCoro::Task<void> exportAsPng(QWidget *context);
    QCoro::Task<void> moveNoteToDocument(QWidget *context);

    // Suggested file names at `now`: the title made safe for a file name,
    // or the time when there is none.
    QString pdfFileName(const QDateTime &now) const;
    QString markdownFileName(const QDateTime &now) const;
    QString pngFileName(const QDateTime &now) const;
    // The Markdown of a rich-text note, images linked on the file host.
    QString markdownOf(const MarkdownExportUtils::LocalImages &images = {}) const;
    // The order index a node appended to the top of a group gets.
    static qint64 nextOrderIndex(const QList<std::optional<qint64>> &siblingIndexes);

    static void setClipboardForTesting(editor::EditorClipboard *clipboard);

protected:
    // Copies are refused for exact mind-map types only.
    bool copyRefused() const;
    std::shared_ptr<NoteOffscreenEditor> createEditController() const;
    QCoro::Task<void> saveBytes(QWidget *context, QString title, QString name, QString extension, QByteArray bytes);
};

} // namespace tavrio
