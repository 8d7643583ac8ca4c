#include "agent/src/agent/tool/builtin/web_tool_settings.h"

#include "base/reset_registry.h"

namespace agent {
namespace {

QString &current()
{
    static QString url = WebToolSettings::kDefaultSearchPageUrl;
    [[maybe_unused]] static const bool registered = base::registerReset(&WebToolSettings::resetForTesting);
    return url;
}

} // namespace

const QString WebToolSettings::kDefaultSearchPageUrl = QStringLiteral("https://lite.duckduckgo.com/lite/");

QString WebToolSettings::searchPageUrl()
{
    return current();
}

void WebToolSettings::setSearchPageUrl(const QString &url)
{
    current() = url.isEmpty() ? kDefaultSearchPageUrl : url;
}

void WebToolSettings::resetForTesting()
{
    current() = kDefaultSearchPageUrl;
}

} // namespace agent
