#include "app/service/skill_shop/skill_shop_records.h"

namespace tavrio {

namespace {

bool shopKeyPresent(const base::Json &json, const char *key)
{
    return json.is_object() && json.contains(key) && !json[key].is_null();
}

QString shopTextForm(const base::Json &value)
{
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    return base::fromStd(value.dump());
}

std::optional<QString> shopOptionalText(const base::Json &json, const char *key)
{
    if (!shopKeyPresent(json, key))
        return std::nullopt;
    return shopTextForm(json[key]);
}

QString shopText(const base::Json &json, const char *key)
{
    return shopOptionalText(json, key).value_or(QString());
}

std::optional<qint64> shopOptionalInteger(const base::Json &json, const char *key)
{
    if (!shopKeyPresent(json, key))
        return std::nullopt;
    const base::Json &value = json[key];
    if (value.is_number_integer())
        return value.get<qint64>();
    throw SkillShopParseError("\"" + std::string(key) + "\" is " + std::string(value.type_name()) + ", not an integer");
}

std::optional<base::DateTime> shopDateTime(const base::Json &json, const char *key)
{
    if (!shopKeyPresent(json, key))
        return std::nullopt;
    return base::DateTime::parse(shopTextForm(json[key]));
}

std::optional<QString> shopAuthorOf(const base::Json &json)
{
    std::optional<QString> author = shopOptionalText(json, "author");
    if (author && !author->isEmpty())
        return author;
    if (json.contains("user") && json["user"].is_object()) {
        const base::Json &user = json["user"];
        if (auto nickname = shopOptionalText(user, "nickname"))
            return nickname;
        return shopOptionalText(user, "username");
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
    a.id = shopOptionalInteger(json, "id").value_or(0);
    a.fileName = shopText(json, "file_name");
    a.fileSize = shopOptionalInteger(json, "file_size");
    a.downloadUrl = shopOptionalText(json, "download_url").value_or(shopText(json, "file_url"));
    a.downloadCount = shopOptionalInteger(json, "download_count").value_or(0);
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
    item.id = shopOptionalInteger(json, "id").value_or(0);
    item.name = shopText(json, "name");
    item.description = shopOptionalText(json, "description");
    item.prompt = shopOptionalText(json, "prompt");
    item.repoUrl = shopOptionalText(json, "repo_url");
    item.author = shopAuthorOf(json);
    item.status = shopOptionalText(json, "status");
    item.icon = shopOptionalText(json, "icon");
    if (json.contains("attachments") && json["attachments"].is_array()) {
        for (const base::Json &a : json["attachments"])
            if (a.is_object())
                item.attachments << SkillShopAttachment::fromJson(a);
    }
    item.createdAt = shopDateTime(json, "created_at");
    item.updatedAt = shopDateTime(json, "updated_at");
    return item;
}

SkillShopPageResult SkillShopPageResult::fromPageObject(const base::Json &data)
{
    SkillShopPageResult page;
    if (data.contains("list") && data["list"].is_array())
        page = fromItemArray(data["list"]);
    const qint64 total = shopOptionalInteger(data, "total").value_or(0);
    const std::optional<qint64> camel = shopOptionalInteger(data, "pageSize");
    const qint64 size = shopOptionalInteger(data, "page_size").value_or(camel.value_or(10));
    shopOptionalInteger(data, "page");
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
