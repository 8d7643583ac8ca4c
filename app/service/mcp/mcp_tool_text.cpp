/*
 * Writes the texts the tools answer with and reads the arguments they are called with. The readers
 * share one path: present finds the value and treats a missing key and an explicit null alike,
 * which comes back as nullopt, and wrongKind throws with the argument's name when the value has
 * another type. Nothing here keeps state between calls.
 */
#include "app/service/mcp/mcp_tool_text.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace tavrio::mcp_text {

QString leftOutLine(const QStringList &leftOut)
{
    if (leftOut.isEmpty())
        return QString();
    // Starts with a line break so that it can be appended straight to an answer.
    return QStringLiteral("\n部分内容未导入: ") + leftOut.join(QStringLiteral("；"));
}

// Recurses through lists and objects: {"a":["x",null,2]} becomes {a: [x, null, 2]}. Quotes and
// separators inside texts aren't escaped, so the result is for reading, not for parsing back.
QString keyValue(const base::Json &value)
{
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    if (value.is_array()) {
        QStringList items;
        for (const auto &item : value)
            items << keyValue(item);
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }
    if (value.is_object()) {
        QStringList entries;
        for (auto it = value.begin(); it != value.end(); ++it)
            entries << base::fromStd(it.key()) + QStringLiteral(": ") + keyValue(it.value());
        return u'{' + entries.join(QStringLiteral(", ")) + u'}';
    }
    return base::fromStd(value.dump());
}

base::Json isoTime(const std::optional<base::DateTime> &time)
{
    if (!time)
        return nullptr;
    return base::toStd(QDateTime::fromMSecsSinceEpoch(time->ms()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

QString compact(const base::Json &value)
{
    return base::fromStd(value.dump());
}

namespace {

// The pointer refers into args, so it is valid only while args lives and stays unchanged.
const base::Json *present(const base::Json &args, const char *key)
{
    if (!args.is_object())
        return nullptr;
    const auto it = args.find(key);
    if (it == args.end() || it->is_null())
        return nullptr;
    return &*it;
}

// The noreturn mark lets optWhole end with this call instead of a return.
[[noreturn]] void wrongKind(const char *key, const char *kind)
{
    throw std::invalid_argument(std::string("参数 ") + key + " 应为" + kind);
}

} // namespace

std::optional<QString> optString(const base::Json &args, const char *key)
{
    const base::Json *v = present(args, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(key, "文本");
    return base::fromStd(v->get<std::string>());
}

std::optional<qint64> optWhole(const base::Json &args, const char *key)
{
    const base::Json *v = present(args, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    // 5.0 and 5.5 both arrive as floating numbers; a count takes neither.
    if (v->is_number())
        wrongKind(key, "整数");
    // Reached by non-numbers only: the text "5" is answered with 数字, the number 5.5 with 整数.
    wrongKind(key, "数字");
}

std::optional<double> optReal(const base::Json &args, const char *key)
{
    const base::Json *v = present(args, key);
    if (!v)
        return std::nullopt;
    // Whole numbers pass too: 5 gives 5.0.
    if (!v->is_number())
        wrongKind(key, "数字");
    return v->get<double>();
}

std::optional<bool> optBool(const base::Json &args, const char *key)
{
    const base::Json *v = present(args, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongKind(key, "布尔值");
    return v->get<bool>();
}

std::optional<QStringList> optStringList(const base::Json &args, const char *key)
{
    const base::Json *v = present(args, key);
    if (!v)
        return std::nullopt;
    if (!v->is_array())
        wrongKind(key, "文本列表");
    QStringList out;
    // One item that isn't a text, null included, rejects the whole list; an empty array gives an
    // empty list, not nullopt.
    for (const auto &item : *v) {
        if (!item.is_string())
            wrongKind(key, "文本列表");
        out << base::fromStd(item.get<std::string>());
    }
    return out;
}

} // namespace tavrio::mcp_text
