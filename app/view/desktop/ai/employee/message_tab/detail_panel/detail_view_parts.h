#pragma once

#include <QLabel>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QBoxLayout;

namespace tavrio {

// Small pieces the detail panel's tab views share.
namespace detail_view {

// Centred glyph above a muted line, for a tab with nothing to show.
QWidget *emptyState(const QString &glyph, const QString &text, QWidget *parent = nullptr);
// A label in `px` text; muted and struck through when `done`.
QLabel *title(const QString &text, int px, bool done, QWidget *parent = nullptr);
QLabel *muted(const QString &text, int px, double alpha, QWidget *parent = nullptr);
// A glyph button named by its Chinese text, reachable by Tab.
QToolButton *action(const QString &glyph, const QString &name, std::function<void()> onTap, QWidget *parent = nullptr);
// Rebuilds a scrolled column of rows: `fill` adds them to the column.
void clearLayout(QBoxLayout *layout);

} // namespace detail_view
} // namespace tavrio
