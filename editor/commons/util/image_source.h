#pragma once

#include "editor/block/image/assets_file_manager.h"
#include "editor/commons/util/image.h"

#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace editor {

class ZoltAssetsImporter;

// Where pasted HTML came from. HTML from an AI tool or an MCP caller may name
// local files only inside the folder it came from.
struct HtmlOrigin
{
    enum class Kind { user, tool };
    Kind kind = Kind::user;
    // The folder the HTML came from; without one a tool may name no local file.
    QString folder;

    static HtmlOrigin user() { return {}; }
    static HtmlOrigin tool(QString folder) { return {Kind::tool, std::move(folder)}; }
};

// Why an image source was not imported.
enum class ImageSourceRefusal { none, empty, missing, outsideFolder, notAnImage, downloadFailed };

// Imports one image source (a web URL or a local path) as a new asset: only
// a file whose header is a GIF, JPEG, WebP, PNG or BMP image is copied, and a
// tool's local path must lie inside its folder.
QCoro::Task<std::optional<AssetFileInfo>> importImageSource(ZoltAssetsImporter &assets, QString source,
                                                            HtmlOrigin origin,
                                                            ImageSourceRefusal *refusal = nullptr);

// Whether the file starts like an image the editor shows.
bool fileHeaderIsImage(const QString &path);

} // namespace editor
