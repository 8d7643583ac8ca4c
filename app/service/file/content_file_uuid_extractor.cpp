#include "app/service/file/content_file_uuid_extractor.h"

#include "base/json_util.h"
#include "mindmap/data/mind_document.h"

#include <QSet>

#include <functional>
#include <string_view>

namespace tavrio {

namespace {

constexpr int kUuidLength = 36;

bool isHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

char16_t unitAt(const QString &text, qsizetype at)
{
    return text[at].unicode();
}

char16_t unitAt(std::string_view text, qsizetype at)
{
    return char16_t(static_cast<unsigned char>(text[std::size_t(at)]));
}

// 8-4-4-4-12 hexadecimal digits starting at `at`.
template<typename Text>
bool uuidAt(const Text &text, qsizetype at)
{
    if (at + kUuidLength > qsizetype(text.size()))
        return false;
    for (int i = 0; i < kUuidLength; ++i) {
        const char16_t c = unitAt(text, at + i);
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != u'-' : !isHex(c))
            return false;
    }
    return true;
}

bool wholeUuid(std::string_view text)
{
    return text.size() == std::size_t(kUuidLength) && uuidAt(text, 0);
}

std::string lowerAscii(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::optional<base::Json> parsed(const QString &content)
{
    const QByteArray bytes = content.toUtf8();
    base::Json value = base::Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

enum class Reading { scanner, directScan };

// One pass over a content's JSON; the two readings differ only in the media
// keys of an element and in how objects outside element lists are walked.
class UuidCollector final
{
public:
    explicit UuidCollector(Reading reading) : _reading(reading) {}

    QStringList found;

    void add(const QString &uuid)
    {
        if (!_seen.contains(uuid)) {
            _seen.insert(uuid);
            found.append(uuid);
        }
    }

    void take(const base::Json &value)
    {
        if (value.is_string()) {
            const auto &text = value.get_ref<const std::string &>();
            if (wholeUuid(text))
                add(QString::fromLatin1(text.data(), kUuidLength));
        }
    }

    void takeMember(const base::Json &object, const char *key)
    {
        if (auto it = object.find(key); it != object.end())
            take(*it);
    }

    // Every text at any depth.
    void walk(const base::Json &value)
    {
        if (value.is_string())
            take(value);
        else if (value.is_structured())
            for (const auto &item : value)
                walk(item);
    }

    // A list of rich-text elements: only its objects are elements.
    void elements(const base::Json &list)
    {
        for (const auto &item : list)
            if (item.is_object())
                element(item);
    }

    void element(const base::Json &element)
    {
        const auto type = element.find("type");
        const std::string kind = type != element.end() && type->is_string()
                                     ? lowerAscii(type->get<std::string>())
                                     : std::string();
        if (kind == "image" || kind == "video" || kind == "file") {
            takeMember(element, "file");
            if (kind == "image" || _reading == Reading::scanner)
                takeMember(element, "src");
            // The editor keeps an image's asset uuid under "id" and its local
            // path under "file"; without this every picture in use would be
            // offered for deletion.
            takeMember(element, "id");
        } else if (kind == "text") {
            if (auto children = element.find("children"); children != element.end() && children->is_array())
                elements(*children);
        } else {
            walk(element);
        }
    }

    // The direct scan's object rule: lists inside are read one level deep.
    void object(const base::Json &object)
    {
        for (const auto &value : object) {
            if (value.is_object()) {
                this->object(value);
            } else if (value.is_array()) {
                for (const auto &item : value) {
                    if (item.is_object())
                        this->object(item);
                    else
                        take(item);
                }
            } else {
                take(value);
            }
        }
    }

    // Uuid-shaped pieces of a longer text, left to right, without overlap.
    void search(const QString &text)
    {
        for (qsizetype i = 0; i + kUuidLength <= text.size();) {
            if (uuidAt(text, i)) {
                add(text.mid(i, kUuidLength));
                i += kUuidLength;
            } else {
                ++i;
            }
        }
    }

    void mindMap(const base::Json &value)
    {
        try {
            auto document = mindmap::MindDocument::fromJson(value);
            document.loadRoots();
            std::function<void(const mindmap::MindNodePtr &)> visit = [&](const mindmap::MindNodePtr &node) {
                if (node->info->content && !node->info->content->isEmpty())
                    search(*node->info->content);
                try {
                    walk(node->info->toJson());
                } catch (const std::exception &) {
                }
                for (const auto &child : node->children)
                    visit(child);
            };
            for (const auto &root : document.roots)
                visit(root);
        } catch (const std::exception &) {
            // What was found before the fault stands.
        }
    }

private:
    Reading _reading;
    QSet<QString> _seen;
};

} // namespace

bool ContentFileUuidExtractor::isWholeUuid(const QString &text)
{
    return text.size() == kUuidLength && uuidAt(text, 0);
}

QStringList ContentFileUuidExtractor::extractFileUuids(const QString &content, const QString &contentType)
{
    if (content.isEmpty())
        return {};
    const QString type = contentType.toLower();
    const auto value = parsed(content);
    if (!value)
        return {};
    UuidCollector collector(Reading::scanner);
    const bool mind = type.contains(QLatin1String("mind"));
    const bool richText = !mind && type.contains(QLatin1String("text"));
    if (mind || (!richText && value->is_object() && (value->contains("nodes") || value->contains("primaryRootId"))))
        collector.mindMap(*value);
    else if (value->is_array())
        collector.elements(*value);
    return collector.found;
}

QStringList ContentFileUuidExtractor::extractDirectScanUuids(const QString &content)
{
    if (content.isEmpty())
        return {};
    const auto value = parsed(content);
    if (!value)
        return isWholeUuid(content) ? QStringList{content} : QStringList{};
    UuidCollector collector(Reading::directScan);
    if (value->is_array())
        collector.elements(*value);
    else if (value->is_object())
        collector.object(*value);
    return collector.found;
}

} // namespace tavrio
