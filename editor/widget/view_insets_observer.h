#pragma once

#include <QMarginsF>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace editor {

// Remembers the window's insets (the on-screen keyboard) and asks whether a
// change is worth a rebuild; the mobile toolbar asks about the bottom only.
class ViewInsetsObserver final
{
public:
    using ShouldRebuild = std::function<bool(const QMarginsF &, const QMarginsF &)>;
    explicit ViewInsetsObserver(ShouldRebuild shouldRebuild) : _shouldRebuild(std::move(shouldRebuild)) {}
    static bool bottomChanged(const QMarginsF &old, const QMarginsF &now) { return old.bottom() != now.bottom(); }
    // The part of a window the platform's keyboard covers.
    static QMarginsF keyboardInsets(const QWidget *window);

    void onDependencyChanged(const QMarginsF &insets) { lastInsets = insets; }
    // True when the view rebuilds for the new insets.
    bool onMetricsChanged(const QMarginsF &insets);
    // The insets a build uses.
    QMarginsF insets(const QMarginsF &current) const { return lastInsets.value_or(current); }
    // Follows the keyboard while `context` lives: every change the predicate
    // accepts is stored and handed to `rebuild`. The observer lives as long
    // as `context`, as a member of it does.
    void subscribe(QObject *context, std::function<QMarginsF()> currentInsets,
                   std::function<void(const QMarginsF &)> rebuild);

    std::optional<QMarginsF> lastInsets;

private:
    ShouldRebuild _shouldRebuild;
};

} // namespace editor
