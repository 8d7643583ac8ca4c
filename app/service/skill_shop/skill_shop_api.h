#pragma once

#include "app/service/skill_shop/skill_shop_records.h"

#include "base/error.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

// The shop's own refusals and format failures. Their text form, which the
// shop shows after its prefixes, is "Exception: " and the message.
class SkillShopServiceError : public base::Error
{
public:
    using base::Error::Error;
    QString textForm() const { return QStringLiteral("Exception: ") + message(); }
};

// The client of the online skill shop: lists, searches and downloads. Holds no
// state; every call builds its request afresh from the settings. HTTP
// failures are agent::HttpClientError, a record that does not parse is
// SkillShopParseError.
class SkillShopApi final
{
public:
    static constexpr int kPageSize = 20;
    static constexpr int kConnectTimeoutMs = 15'000;
    static constexpr int kReceiveTimeoutMs = 30'000;
    static inline const QString kBaseUrlKey = QStringLiteral("skillShopBaseUrl");

    // TAVRIO_SKILL_SHOP_URL, else the base URL setting, else the official service's "/api".
    static QString baseUrl();

    // The signed-in account's header value; tests install their own.
    using AuthorizationSource = std::function<QCoro::Task<std::optional<QString>>()>;
    static void setAuthorizationSourceForTesting(AuthorizationSource source);

    // Shorter limits so a test need not wait half a minute; 0 restores them.
    static void setTimeoutsForTesting(int connectMs, int receiveMs);

    static QCoro::Task<SkillShopPageResult> querySkills(std::optional<QString> keyword, int page);
    static QCoro::Task<SkillShopPageResult> searchSkills(QString keyword, int page);
    // Writes the body to `savePath` and answers it. `onProgress` gets the
    // received fraction while the length is known.
    static QCoro::Task<QString> downloadSkill(QString url, QString savePath,
                                              std::function<void(double)> onProgress = {});
};

} // namespace tavrio
