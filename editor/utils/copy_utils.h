#pragma once

#include "editor/block/zolt_block.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace editor {

class ZoltEditController;

// The clipboard as the editor reads and writes it: one item with an HTML
// and a plain-text form.
class EditorClipboard
{
public:
    virtual ~EditorClipboard() = default;
    virtual std::optional<QString> html() = 0;
    virtual std::optional<QString> text() = 0;
    virtual std::optional<QByteArray> image() = 0;
    virtual void write(const QString &html, const QString &text) = 0;
};

// Held in the process; what tests and the offscreen editor use.
class MemoryClipboard final : public EditorClipboard
{
public:
    std::optional<QString> htmlValue;
    std::optional<QString> textValue;
    std::optional<QByteArray> imageValue;
    int writes = 0;

    std::optional<QString> html() override { return htmlValue; }
    std::optional<QString> text() override { return textValue; }
    std::optional<QByteArray> image() override { return imageValue; }
    void write(const QString &html, const QString &text) override
    {
        htmlValue = html;
        textValue = text;
        imageValue.reset();
        ++writes;
    }
};

// The system clipboard through QClipboard.
class SystemClipboard final : public EditorClipboard
{
public:
    std::optional<QString> html() override;
    std::optional<QString> text() override;
    std::optional<QByteArray> image() override;
    void write(const QString &html, const QString &text) override;
};

// The editor's own clipboard: the last copied elements under a copy id,
// also written to the file "copyCache" so another window can read them.
class CopyService final
{
public:
    // The folder that holds the cache file; the documents folder by default.
    explicit CopyService(QString folder = {});

    QString copyId;
    std::vector<PryxElementPtr> cached;

    // Throws std::runtime_error when the cache file cannot be written.
    void saveCopyCache(const std::vector<PryxElementPtr> &elements, const std::optional<QString> &id = std::nullopt);
    void copyPryxElements(const std::vector<PryxElementPtr> &elements, EditorClipboard &clipboard);
    QString cacheFilePath() const;

private:
    QString _folder;
};

// A time-based UUID (version 1) with a random node, as the copy ids are.
QString newTimeUuid();

struct CopyUtils
{
    static QString htmlHead();
    static QString bodyStart(const QString &copyId);
    static QString htmlEnd() { return QStringLiteral("</body></html>"); }
    // Copies the selection as elements under a new copy id; nothing
    // without a selection.
    static void copySelect(ZoltEditController &controller);
};

// Blocks of pasted HTML: the cached elements when it carries the last copy
// id, else one text block per paragraph of the HTML.
std::vector<ZoltBlockPtr> parseHtmlBlock(BlockHost &host, CopyService *copyService, const QString &html);
// One element per paragraph of the Markdown text, headings and lists kept.
std::vector<PryxElementPtr> parseMarkdown(const QString &markdown);

} // namespace editor
