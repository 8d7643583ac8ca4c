#pragma once

#include "app/service/ai/markdown_converter.h"

namespace tavrio {

// The note and document tools' Markdown through the editor itself: its
// Markdown import, its elements' own Markdown and plain text, and the stored
// form of a CRDT document. Images named by a model become assets of the
// space only from the web; a model names no local file.
class EditorMarkdownConverter final : public MarkdownConverter
{
public:
    QCoro::Task<base::Json> parseMarkdown(QString spaceId, QString markdown) override;
    QCoro::Task<MarkdownImport> importMarkdown(QString spaceId, QString markdown) override;
    QCoro::Task<QString> toStoredJson(base::Json elements) override;
    QStringList previewTexts(const base::Json &elements, int limit) override;
    QString toMarkdown(const QString &stored) override;

    // Makes it the converter of the tools; called once at start-up.
    static void install();
};

} // namespace tavrio
