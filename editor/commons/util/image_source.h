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
// Pasted Markdown is text anyone may have put there: it names no local file
// and fetches nothing; only data: images and this space's own assets
// (`assets/<id>`, as the editor writes them) become images.
struct HtmlOrigin
{
    enum class Kind { user, tool, clipboard, pastedText };
    Kind kind = Kind::user;
    // The folder the HTML came from; without one a tool may name no local file.
    QString folder;
    // For the clipboard: the local files it lists.
    QStringList localFiles;

    static HtmlOrigin user() { return {}; }
    static HtmlOrigin tool(QString folder) { return {Kind::tool, std::move(folder), {}}; }
    static HtmlOrigin clipboard(QStringList localFiles) { return {Kind::clipboard, {}, std::move(localFiles)}; }
    static HtmlOrigin pastedText() { return {Kind::pastedText, {}, {}}; }
};

// Why an image source was not imported.
enum class ImageSourceRefusal {
    none,
    empty,
    missing,
    outsideFolder,
    notAnImage,
    downloadFailed,
    notListed,
    // Pasted text may name neither a local file nor a web address.
    notAllowed,
};

// Imports one image source (a data: URL, a web URL or a local path) as a new
// asset: only bytes whose header is a GIF, JPEG, WebP, PNG or BMP image are
// stored, and a tool's local path must lie inside its folder. Pasted text's
// `assets/<id>` answers the space's existing asset.
QCoro::Task<std::optional<AssetFileInfo>> importImageSource(ZoltAssetsImporter &assets, QString source,
                                                            HtmlOrigin origin, ImageSourceRefusal *refusal = nullptr);

// Whether the file starts like an image the editor shows.
bool fileHeaderIsImage(const QString &path);

} // namespace editor
