#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// An account on a cloud server whose data can be imported. Its password is
// never part of the JSON form: the account store keeps it protected.
struct ImportAccount
{
    std::optional<QString> uuid;
    QString server;
    QString username;
    QString password;
    bool isOfficial = true;
    std::optional<base::DateTime> createdAt;
    std::optional<base::DateTime> lastUsed;

    // The official cloud server's base address, the default of `server`.
    static QString officialServer();
    // Throws std::invalid_argument when server, username or isOfficial has the
    // wrong type. A legacy "password" member is read too.
    static ImportAccount fromJson(const base::Json &json);
    base::Json toJson() const;
    QString toString() const;

    friend bool operator==(const ImportAccount &a, const ImportAccount &b) { return a.uuid == b.uuid; }
};

size_t qHash(const ImportAccount &account, size_t seed = 0);

} // namespace tavrio
