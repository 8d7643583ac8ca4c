#include "base/json_util.h"

#include <algorithm>
#include <stdexcept>

namespace base {

QString fromUtf8Exact(const char *text, qsizetype bytes)
{
    // Below this the spare room is not worth a reallocation.
    constexpr qsizetype kSpareWorthGivingBack = 1 << 16;
    QString decoded = QString::fromUtf8(text, bytes);
    if (decoded.capacity() - decoded.size() > kSpareWorthGivingBack)
        decoded.squeeze();
    return decoded;
}

QString fromStd(const std::string &text)
{
    return fromUtf8Exact(text.data(), qsizetype(text.size()));
}

QString jsonToString(const Json &value, int indent)
{
    // Replace invalid UTF-8 instead of throwing: a log line or a cache must not fail on it.
    return fromStd(value.dump(indent, ' ', false, Json::error_handler_t::replace));
}

void appendJsonString(QString &out, QStringView text)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    out += u'"';
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out += text.mid(plain, i - plain);
        plain = i + 1;
        switch (c) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            out += QLatin1String("\\u00");
            out += QChar(kHex[c >> 4]);
            out += QChar(kHex[c & 0xf]);
        }
    }
    out += text.mid(plain);
    out += u'"';
}

QString jsonToStringWithTexts(const Json &object, const std::vector<std::pair<const char *, QString>> &texts)
{
    const QString skeleton = jsonToString(object);
    // Where each member's empty text stands: a text value holds no bare
    // quote, so the first match is the member itself.
    std::vector<std::pair<qsizetype, const std::pair<const char *, QString> *>> places;
    qsizetype size = skeleton.size();
    for (const auto &text : texts) {
        const QString member = u'"' + QString::fromLatin1(text.first) + QStringLiteral("\":\"\"");
        const qsizetype at = skeleton.indexOf(member);
        if (at < 0)
            throw std::logic_error(std::string("no empty member ") + text.first);
        places.emplace_back(at + member.size() - 2, &text);
        size += text.second.size() + text.second.size() / 8 + 2;
    }
    std::sort(places.begin(), places.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QString out;
    out.reserve(size);
    qsizetype from = 0;
    for (const auto &[at, text] : places) {
        out += QStringView(skeleton).mid(from, at - from);
        appendJsonString(out, text->second);
        from = at + 2;
    }
    out += QStringView(skeleton).mid(from);
    return out;
}

Json parseJson(const QString &text)
{
    return Json::parse(text.toStdString());
}

Json parseJson(const QByteArray &bytes)
{
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

std::optional<Json> tryParseJson(const QString &text)
{
    Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<QString> stringMember(const Json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return fromStd(it->get<std::string>());
}

} // namespace base
