#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace tavrio {

struct AppColorScheme;

// What a todo topic, task item or spec status looks like: label, glyph and
// colours, and where a tap on its status control moves it.
struct ItemStatusConfig
{
    using SchemeColor = QColor (*)(const AppColorScheme &);

    QString status;
    QString label;
    QString icon; // Material glyph name
    SchemeColor color;
    SchemeColor bgColor;

    static const ItemStatusConfig &notStarted();
    static const ItemStatusConfig &inProgress();
    static const ItemStatusConfig &paused();
    static const ItemStatusConfig &completed();
    // The four, in the order the picker offers them.
    static const std::array<const ItemStatusConfig *, 4> &all();

    // Unknown strings, "draft" and "pending" among them, read as not started.
    static const ItemStatusConfig &fromStatus(const QString &status);
    static QString nextStatus(const QString &status);
    static bool isCompleted(const QString &status) { return status == QLatin1String("completed"); }
};

} // namespace tavrio
