#include "app/service/skill_shop/skill_shop_records.h"

namespace tavrio {

namespace {

bool present(const base::Json &json, const char *key)
{
    return json.is_object() && json.contains(key) && !json[key].is_null();
}

QString textForm(const base::Json &value)
{
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    return base::fromStd(value.dump());
}

std::optional<QString> optionalText(const base::Json &json, const char *key)
{
    if (!present(json, key))
        return std::nullopt;
    return textForm(json[key]);
}

QString text(const base::Json &json, const char *key)
{
    return optionalText(json, key).value_or(QString());
}

std::optional<qint64> optionalInteger(const base::Json &json, const char *key)
{
    if (!present(json, key))
        return std::nullopt;
    const base::Json &value = json[key];
    if (value.is_number_integer())
        return value.get<qint64>();
    throw SkillShopParseError("\"" + std::string(key) + "\" is " + std::string(value.type_name()) + ", not an integer");
}

std::optional<base::DateTime> dateTime(const base::Json &json, const char *key)
{
    if (!present(json, key))
        return std::nullopt;
    return base::DateTime::parse(textForm(json[key]));
}

std::optional<QString> authorOf(const base::Json &json)
{
    std::optional<QString> author = optionalText(json, "author");
    if (author && !author->isEmpty())
        return author;
    if (json.contains("user") && json["user"].is_object()) {
        const base::Json &user = json["user"];
        if (auto nickname = optionalText(user, "nickname"))
            return nickname;
        return optionalText(user, "username");
    }
    return author;
}

} // namespace

QString skillShopJsonTypeName(const base::Json &value)
{
    return QString::fromLatin1(value.type_name());
}

SkillShopAttachment SkillShopAttachment::fromJson(const base::Json &json)
{
    SkillShopAttachment a;
    a.id = optionalInteger(json, "id").value_or(0);
    a.fileName = text(json, "file_name");
    a.fileSize = optionalInteger(json, "file_size");
    a.downloadUrl = optionalText(json, "download_url").value_or(text(json, "file_url"));
    a.downloadCount = optionalInteger(json, "download_count").value_or(0);
    return a;
}

qint64 SkillShopItem::downloadCount() const
{
    qint64 total = 0;
    for (const SkillShopAttachment &a : attachments)
        total += a.downloadCount;
    return total;
}

std::optional<SkillShopAttachment> SkillShopItem::firstAttachment() const
{
    if (attachments.isEmpty())
        return std::nullopt;
    return attachments.first();
}

SkillShopItem SkillShopItem::withDownloaded(bool downloaded) const
{
    SkillShopItem copy = *this;
    copy.isDownloaded = downloaded;
    return copy;
}

SkillShopItem SkillShopItem::fromJson(const base::Json &json)
{
    SkillShopItem item;
    item.id = optionalInteger(json, "id").value_or(0);
    item.name = text(json, "name");
    item.description = optionalText(json, "description");
    item.prompt = optionalText(json, "prompt");
    item.repoUrl = optionalText(json, "repo_url");
    item.author = authorOf(json);
    item.status = optionalText(json, "status");
    item.icon = optionalText(json, "icon");
    if (json.contains("attachments") && json["attachments"].is_array()) {
        for (const base::Json &a : json["attachments"])
            if (a.is_object())
                item.attachments << SkillShopAttachment::fromJson(a);
    }
    item.createdAt = dateTime(json, "created_at");
    item.updatedAt = dateTime(json, "updated_at");
    return item;
}

SkillShopPageResult SkillShopPageResult::fromPageObject(const base::Json &data)
{
    SkillShopPageResult page;
    if (data.contains("list") && data["list"].is_array())
        page = fromItemArray(data["list"]);
    const qint64 total = optionalInteger(data, "total").value_or(0);
    const std::optional<qint64> camel = optionalInteger(data, "pageSize");
    const qint64 size = optionalInteger(data, "page_size").value_or(camel.value_or(10));
    optionalInteger(data, "page");
    page.totalPages = total < 1 || size < 1 ? 1 : int((total + size - 1) / size);
    return page;
}

SkillShopPageResult SkillShopPageResult::fromItemArray(const base::Json &data)
{
    SkillShopPageResult page;
    for (const base::Json &item : data)
        if (item.is_object())
            page.items << SkillShopItem::fromJson(item);
    return page;
}

} // namespace tavrio
