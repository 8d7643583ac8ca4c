#pragma once

#include "base/json_util.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tavrio {

// A model's Markdown as taken in: the element maps, and what the text named
// that was left out (an image not fetched, a line or a table cut), in the
// import's words.
struct MarkdownImport
{
    base::Json elements = base::Json::array();
    QStringList leftOut;
};

// How the note and document tools turn a model's Markdown into the editor's
// stored form and back. The services cannot link the editor, so the UI layer
// installs one backed by it at start-up; without one a plain reader of
// headings, paragraphs, quotes and images stands in.
class MarkdownConverter
{
public:
    virtual ~MarkdownConverter();

    // The element maps of the Markdown in order; images become assets of the space.
    virtual QCoro::Task<base::Json> parseMarkdown(QString spaceId, QString markdown) = 0;
    // The same with what was left out; a reader that leaves nothing out keeps this one.
    virtual QCoro::Task<MarkdownImport> importMarkdown(QString spaceId, QString markdown);
    // The stored form of an element list (the JSON text of its element maps).
    virtual QCoro::Task<QString> toStoredJson(base::Json elements) = 0;
    // The non-empty plain texts of the text elements in order, at most `limit`.
    virtual QStringList previewTexts(const base::Json &elements, int limit) = 0;
    // Stored content as Markdown; throws for text that is not JSON.
    virtual QString toMarkdown(const QString &stored) = 0;

    static MarkdownConverter &instance();
    // None puts the plain reader back.
    static void install(std::shared_ptr<MarkdownConverter> converter);
};

} // namespace tavrio
