#pragma once

#include <QString>

namespace tavrio {

// The desktop's three modules (笔记, 文档, AI 团队): the one shown last is kept
// in the configuration store, and the next start opens it while the general
// setting "启动时打开上次页面" is on.
class LastModule final
{
public:
    static inline const QString kKey = QStringLiteral("settings.lastModule");
    static inline const QString kOpenLastPageKey = QStringLiteral("settings.openLastPage");

    // The module a page location belongs to ("/note", "/doc", "/ai/employee"),
    // or an empty text for pages outside them (settings, tasks, dialogs).
    static QString moduleOf(const QString &location);
    // Where the desktop starts: the stored module when the setting is on (its
    // default), else the note page.
    static QString startRoute();
    // Keeps the stored module current as the route history changes; the last
    // one written before the app ends is the one reopened.
    static void track();
};

} // namespace tavrio
