#pragma once

#include <QString>

namespace agent {

// Settings of the web tools that the device layer may override from the configuration.
struct WebToolSettings
{
    static const QString kDefaultSearchPageUrl;

    // The lite HTML search page that web_search_prime posts its form to.
    static QString searchPageUrl();
    // An empty text restores the default.
    static void setSearchPageUrl(const QString &url);
    static void resetForTesting();
};

} // namespace agent
