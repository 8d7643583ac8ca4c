#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tavrio {

// A shop record whose integer key held something else; the whole page fails.
class SkillShopParseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct SkillShopAttachment
{
    qint64 id = 0;
    QString fileName;
    std::optional<qint64> fileSize;
    QString downloadUrl;
    qint64 downloadCount = 0;

    static SkillShopAttachment fromJson(const base::Json &json);
};

struct SkillShopItem
{
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    std::optional<QString> prompt;
    std::optional<QString> repoUrl;
    std::optional<QString> author;
    std::optional<QString> status;
    std::optional<QString> icon;
    QList<SkillShopAttachment> attachments;
    std::optional<base::DateTime> createdAt;
    std::optional<base::DateTime> updatedAt;
    bool isDownloaded = false;

    qint64 downloadCount() const;
    std::optional<SkillShopAttachment> firstAttachment() const;
    SkillShopItem withDownloaded(bool downloaded) const;

    static SkillShopItem fromJson(const base::Json &json);
};

struct SkillShopPageResult
{
    QList<SkillShopItem> items;
    int totalPages = 1;

    // The "data" object: "list", "total", "page_size" (else "pageSize", else 10).
    static SkillShopPageResult fromPageObject(const base::Json &data);
    // A bare array of items: one page.
    static SkillShopPageResult fromItemArray(const base::Json &data);
};

// The type names the format failures quote.
QString skillShopJsonTypeName(const base::Json &value);

} // namespace tavrio
