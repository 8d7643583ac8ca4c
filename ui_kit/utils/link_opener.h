#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace ui_kit {

// Opens links that came from documents, notes or peers: web and mail links
// directly, anything else (file:, custom schemes that start programs) only
// after the user agrees.
struct LinkOpener
{
    std::function<bool(const QUrl &)> confirm; // none: a question box
    std::function<void(const QUrl &)> launch;  // none: the desktop's URL handler

    static bool opensDirectly(const QUrl &url);
    // False when nothing was opened (unparsable, refused).
    bool open(const QString &link, QWidget *parent) const;
};

} // namespace ui_kit
