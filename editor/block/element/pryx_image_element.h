#pragma once

#include "editor/block/element/pryx_element.h"

namespace editor {

class PryxImageElement final : public PryxElement
{
public:
    PryxImageElement() : PryxElement(QStringLiteral("image")) {}

    QString id = QStringLiteral("0");
    QString file;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<double> showWidth;
    std::optional<double> showHeight;
    // The Markdown image's description, written back on export.
    std::optional<QString> alt;

    base::Json toJson() const override;
    QString getMarkDown(const MarkdownOptions &options = {}) const override;
    QString getHtml(bool isRoot = true) const override;

    std::shared_ptr<PryxImageElement> copy() const;
    static std::shared_ptr<PryxImageElement> fromJson(const base::Json &map);
};

} // namespace editor
