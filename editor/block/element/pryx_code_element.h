#pragma once

#include "editor/block/code/code_lang.h"
#include "editor/block/element/pryx_element.h"

namespace editor {

class PryxCodeElement final : public PryxElement
{
public:
    PryxCodeElement() : PryxElement(QStringLiteral("code")) {}
    PryxCodeElement(QString code, QString language)
        : PryxElement(QStringLiteral("code")), code(std::move(code)), language(std::move(language))
    {}

    QString code;
    QString language;

    void setCode(const QString &value) { code = value; }
    void setLanguage(const QString &value) { language = value; }
    // The highlighter mode of the language; none when the name is not a key
    // of the table (the match is exact).
    std::optional<LanguageMode> getLanguageMode() const;

    base::Json toJson() const override;
    QString getMarkDown(const MarkdownOptions &options = {}) const override;
    QString getHtml(bool isRoot = true) const override;
    std::shared_ptr<crdt::YMap> getYMap() const override;

    static std::shared_ptr<PryxCodeElement> fromJson(const base::Json &map);
};

} // namespace editor
