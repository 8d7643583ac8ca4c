#pragma once

#include "editor/block/element/pryx_element.h"

#include <map>
#include <vector>

namespace editor {

using TableRow = std::vector<PryxElementPtr>;

class PryxTableElement final : public PryxElement
{
public:
    PryxTableElement() : PryxElement(QStringLiteral("table")) {}

    std::optional<std::vector<TableRow>> rows;
    // Column index to "left", "center" or "right".
    std::optional<std::map<qint64, QString>> alignments;

    base::Json toJson() const override;
    QString getText() const override;
    QString getMarkDown(const MarkdownOptions &options = {}) const override;
    QString getHtml(bool isRoot = true) const override;
    std::shared_ptr<crdt::YMap> getYMap() const override;

    static std::shared_ptr<PryxTableElement> fromJson(const base::Json &map);

private:
    qsizetype columnCount() const;
};

} // namespace editor
