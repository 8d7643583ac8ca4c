#include "agent/src/skill/folder/skill_md_parser.h"

#include "agent/src/persistence/state_error.h"

#include <yaml-cpp/yaml.h>

#include <QRegularExpression>

namespace agent {

namespace {

base::Json scalarToJson(const YAML::Node &node)
{
    const std::string text = node.Scalar();
    // Quoted scalars carry the tag "!" and stay text.
    if (node.Tag() == "!")
        return text;
    static const QRegularExpression nullPattern(QStringLiteral("^(~|null|Null|NULL|)$"));
    static const QRegularExpression truePattern(QStringLiteral("^(true|True|TRUE)$"));
    static const QRegularExpression falsePattern(QStringLiteral("^(false|False|FALSE)$"));
    static const QRegularExpression intPattern(QStringLiteral("^[-+]?[0-9]+$"));
    static const QRegularExpression floatPattern(
        QStringLiteral("^[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?$"));
    const QString value = QString::fromStdString(text);
    if (nullPattern.match(value).hasMatch())
        return nullptr;
    if (truePattern.match(value).hasMatch())
        return true;
    if (falsePattern.match(value).hasMatch())
        return false;
    if (intPattern.match(value).hasMatch()) {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (ok)
            return number;
    }
    if (floatPattern.match(value).hasMatch())
        return value.toDouble();
    return text;
}

base::Json nodeToJson(const YAML::Node &node)
{
    switch (node.Type()) {
    case YAML::NodeType::Map: {
        base::Json map = base::Json::object();
        for (const auto &entry : node)
            map[entry.first.as<std::string>()] = nodeToJson(entry.second);
        return map;
    }
    case YAML::NodeType::Sequence: {
        base::Json list = base::Json::array();
        for (const auto &item : node)
            list.push_back(nodeToJson(item));
        return list;
    }
    case YAML::NodeType::Scalar:
        return scalarToJson(node);
    default:
        return nullptr;
    }
}

} // namespace

bool SkillMdDocument::isRawMarkdown() const
{
    const auto it = frontMatter.find("_raw");
    return it != frontMatter.end() && *it == true;
}

base::Json SkillMdParser::yamlToJson(const QString &yaml)
{
    try {
        return nodeToJson(YAML::Load(yaml.toStdString()));
    } catch (const YAML::Exception &e) {
        throw FormatError(QStringLiteral("YAML 解析失败: ") + QString::fromStdString(e.what()));
    }
}

SkillMdDocument SkillMdParser::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    SkillMdDocument document;
    const qsizetype close = trimmed.startsWith(QLatin1String("---")) ? trimmed.indexOf(QLatin1String("\n---"), 3) : -1;
    if (close < 0) {
        document.frontMatter = base::Json{{"_raw", true}};
        document.body = trimmed;
        return document;
    }
    const base::Json yaml = yamlToJson(trimmed.mid(3, close - 3).trimmed());
    document.frontMatter = yaml.is_object() ? yaml : base::Json::object();
    document.body = trimmed.mid(close + 4).trimmed();
    return document;
}

} // namespace agent
