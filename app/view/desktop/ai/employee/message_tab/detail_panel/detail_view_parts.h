#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class QLayout;

namespace tavrio {

// Small pieces the detail panel's tab views share.
namespace detail_view {

// Centred glyph above a muted line, for a tab with nothing to show.
QWidget *emptyState(const QString &glyph, const QString &text, QWidget *parent = nullptr);
// A label in `px` text; muted and struck through when `done`.
QLabel *title(const QString &text, int px, bool done, QWidget *parent = nullptr);
QLabel *muted(const QString &text, int px, double alpha, QWidget *parent = nullptr);
// A thin progress bar: tertiary while items are open, primary once all are done.
QWidget *progressBar(int done, int total, QWidget *parent = nullptr);
// Empties a layout for a rebuild, the widgets of nested layouts included.
void clearLayout(QLayout *layout);

} // namespace detail_view
} // namespace tavrio
