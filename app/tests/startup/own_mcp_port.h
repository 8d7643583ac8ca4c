#pragma once

#include "base/json_util.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>

namespace tavrio::test {

// The real app serves MCP on 9898 unless told otherwise; an app a test starts
// in `home` gets a free loopback port of its own instead, so it neither takes
// the port of an app the user runs nor fails on it beside another test. The
// settings store is made with the layout the app itself makes. A home whose
// store exists already keeps what it has (an app may hold the store open):
// returns 0 then, as when no port could be had, else the port.
inline int giveTheAppItsOwnMcpPort(const QString &home)
{
    const QString folder = home + QStringLiteral("/databases/config_store");
    const QString file = folder + QStringLiteral("/config.box.db");
    if (QFileInfo::exists(file))
        return 0;
    int port = 0;
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        port = probe.serverPort();
    }
    QDir().mkpath(folder);
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID");
    const base::Json config = {{"host", "localhost"}, {"port", port}};
    SQLite::Statement insert(db, "INSERT INTO entries(key, value) VALUES('mcp_config', ?)");
    // The store keeps each value as JSON; this one is the config's JSON text.
    insert.bind(1, base::Json(config.dump()).dump());
    insert.exec();
    return port;
}

} // namespace tavrio::test
