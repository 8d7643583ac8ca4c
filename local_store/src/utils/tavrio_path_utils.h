#pragma once

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QString>

#include <optional>

namespace local_store {

// Where the executable lives and where the data root is. An installation moves
// the data root with a "tavrio.path" line in settings.properties beside the
// executable; the file is only ever read.
class TavrioPathUtils final
{
public:
    static QCoro::Task<QString> getTavrioPath();
    static QCoro::Task<std::optional<QString>> getProperty();
    static QCoro::Task<QString> getSettingsPropertiesPath();
    static QString getExePath();
    static QString joinPath(const QString &folder);

    // The folder part of an executable path, with "/" separators ("." without one).
    static QString folderOf(const QString &executablePath);
    // Key/value lines as the settings file is read; later lines win.
    static QMap<QString, QString> parseProperties(const QString &text);

    static void setExecutablePathForTesting(std::optional<QString> path);
    static void resetForTesting();

private:
    static void loadProperties();
};

} // namespace local_store
