#pragma once

#include "base/json_util.h"

#include <QString>

namespace agent {

// An entry file: its YAML front matter (or {"_raw": true}) and its body.
struct SkillMdDocument
{
    base::Json frontMatter = base::Json::object();
    QString body;

    bool isRawMarkdown() const;
};

class SkillMdParser final
{
public:
    // Throws FormatError when the front matter is not valid YAML.
    static SkillMdDocument parse(const QString &text);
    // YAML text to JSON values, scalars typed as YAML reads them.
    static base::Json yamlToJson(const QString &yaml);
};

} // namespace agent
