#pragma once

#include <QString>

namespace tavrio {

// Where the official cloud deployment lives. The API address is the account
// session's official server; the asset host is a setting with this default.
struct CloudStorageDeployment
{
    static constexpr auto kAssetHostKey = "tavrio.cloud.assetHost";
    static constexpr auto kDefaultAssetHost = "https://assets.tavrio.app/";
    // The cloud server's upload route, appended to its API address.
    static constexpr auto kStorageRoute = "cloudStorage";

    static QString officialApiUrl();
    static QString officialAssetHost();
    // The host of the official API address, looked for in a client's address.
    static QString officialDomain();
};

} // namespace tavrio
