#include "app/service/ai/markdown_converter.h"

#include "app/service/mcp/note_markdown.h"

namespace tavrio {

namespace {

class PlainMarkdownConverter final : public MarkdownConverter
{
public:
    QCoro::Task<base::Json> parseMarkdown(QString, QString markdown) override
    {
        co_return NoteMarkdown::toElements(markdown);
    }
    QCoro::Task<QString> toStoredJson(base::Json elements) override { co_return base::fromStd(elements.dump()); }
    QStringList previewTexts(const base::Json &elements, int limit) override
    {
        return NoteMarkdown::previewTexts(elements, limit);
    }
    QString toMarkdown(const QString &stored) override { return NoteMarkdown::toMarkdown(stored); }
};

std::shared_ptr<MarkdownConverter> &installed()
{
    static std::shared_ptr<MarkdownConverter> converter = std::make_shared<PlainMarkdownConverter>();
    return converter;
}

} // namespace

MarkdownConverter::~MarkdownConverter() = default;

QCoro::Task<MarkdownImport> MarkdownConverter::importMarkdown(QString spaceId, QString markdown)
{
    MarkdownImport imported;
    imported.elements = co_await parseMarkdown(std::move(spaceId), std::move(markdown));
    co_return imported;
}

MarkdownConverter &MarkdownConverter::instance() { return *installed(); }

void MarkdownConverter::install(std::shared_ptr<MarkdownConverter> converter)
{
    installed() = converter ? std::move(converter) : std::make_shared<PlainMarkdownConverter>();
}

} // namespace tavrio
