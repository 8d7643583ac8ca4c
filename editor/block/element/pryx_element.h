#pragma once

#include "base/json_util.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace crdt {
class YMap;
}

namespace editor {

// Maps an image id to the path written into Markdown; none keeps the default.
using FilePathBuilder = std::function<std::optional<QString>(const QString &id)>;

struct MarkdownOptions
{
    FilePathBuilder filePathBuilder;
    bool root = true;
    // A table cell: one line, no block marks.
    bool inCell = false;
    // Off for the stored search text: the user's characters as typed, with the
    // block and run marks, so a search for "()_+" finds them.
    bool escapeText = true;
    // Code spans in the text stay code: for the tools, whose Markdown reader
    // keeps a code span as its backticks and code.
    bool keepCodeSpans = false;
};

// Base of every document element; a map of an unknown type reads as one.
class PryxElement
{
public:
    PryxElement() = default;
    explicit PryxElement(QString type) : type(std::move(type)) {}
    virtual ~PryxElement();

    bool newLine = false;
    QString type;
    qint64 level = 0;
    std::optional<qint64> indent;
    std::optional<QString> url;
    qint64 offset = 0;
    std::optional<QString> alignment;
    std::optional<QString> childNote;
    std::optional<bool> checked;
    qint64 length = 0;
    qint64 listIndex = 0;

    virtual base::Json toJson() const;
    virtual QString getText() const;
    virtual QString getMarkDown(const MarkdownOptions &options = {}) const;
    virtual QString getHtml(bool isRoot = true) const;
    virtual std::shared_ptr<crdt::YMap> getYMap() const;

    void copyProperties(const PryxElement &other);

    // Reads the base keys; throws ElementJsonError on a missing or mistyped key.
    static std::shared_ptr<PryxElement> fromJson(const base::Json &map);
    // Picks the element kind by "type".
    static std::shared_ptr<PryxElement> parseJson(const base::Json &map);

protected:
    void writeBaseJson(base::Json &out) const;
    void readBaseJson(const base::Json &map);
};

using PryxElementPtr = std::shared_ptr<PryxElement>;

} // namespace editor
