#pragma once

#include "editor/block/image/assets_file_manager.h"
#include "editor/commons/util/image.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace editor {

class ZoltAssetsImporter;

// Where pasted HTML came from. HTML from an AI tool or an MCP caller may name
// local files only inside the folder it came from. Any web page can put HTML
// on the clipboard, so clipboard HTML may name only the local files the
// clipboard itself lists as file URLs (a file manager's or this app's copy).
struct HtmlOrigin
{
    enum class Kind { user, tool, clipboard };
    Kind kind = Kind::user;
    // The folder the HTML came from; without one a tool may name no local file.
    QString folder;
    // For the clipboard: the local files it lists.
    QStringList localFiles;

    static HtmlOrigin user() { return {}; }
    static HtmlOrigin tool(QString folder) { return {Kind::tool, std::move(folder), {}}; }
    static HtmlOrigin clipboard(QStringList localFiles) { return {Kind::clipboard, {}, std::move(localFiles)}; }
};

// Why an image source was not imported.
enum class ImageSourceRefusal { none, empty, missing, outsideFolder, notAnImage, downloadFailed, notListed };

// Imports one image source (a web URL or a local path) as a new asset: only
// a file whose header is a GIF, JPEG, WebP, PNG or BMP image is copied, and a
// tool's local path must lie inside its folder.
QCoro::Task<std::optional<AssetFileInfo>> importImageSource(ZoltAssetsImporter &assets, QString source,
                                                            HtmlOrigin origin,
                                                            ImageSourceRefusal *refusal = nullptr);

// Whether the file starts like an image the editor shows.
bool fileHeaderIsImage(const QString &path);

} // namespace editor
