#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace ui_kit {

class PopupWindowWidget;

// Opens links that came from documents, notes or peers: web and mail links
// directly, anything else (file:, custom schemes that start programs) only
// after the user agrees.
struct LinkOpener
{
    static inline const QString kQuestionTitle = QStringLiteral("打开链接");
    static inline const QString kQuestion = QStringLiteral("此链接不是网页或邮件地址，确定要打开吗？\n%1");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kOpen = QStringLiteral("打开");

    std::function<bool(const QUrl &)> confirm; // none: the question over `parent`'s window
    std::function<void(const QUrl &)> launch;  // none: the desktop's URL handler

    static bool opensDirectly(const QUrl &url);
    // False when nothing was opened now (unparsable, refused, or asked): a
    // link asked about opens once the person answers 打开.
    bool open(const QString &link, QWidget *parent) const;
    // The question for `url` over `parent`'s window, which the keys go to.
    static PopupWindowWidget *ask(const QUrl &url, QWidget *parent, std::function<void(const QUrl &)> launch);
};

} // namespace ui_kit
