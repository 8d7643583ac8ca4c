#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace tavrio::task_style_mockup {

// A colour's low-opacity fill, the ground for text or an icon in that colour.
QColor tint(const QColor &colour);
QColor muted();

// The status pill "进行中" in `colour` on its tint.
QWidget *chip(const QColor &colour);
// A compact tag without border or margin.
QWidget *tagChip(const QString &text, const QColor &colour);
// A tile stacking an icon, a bold value and its label.
QWidget *metaCard(const QString &icon, const QString &label, const QString &value);
// The priority pill: a dot and "高".
QWidget *dotBadge(const QColor &colour);
QWidget *minimalMeta(const QString &icon, const QString &text);
// An outlined pill without fill.
QWidget *minimalTag(const QString &text);
// A tinted cell with an icon tile, the value over its label.
QWidget *dashCell(const QString &label, const QString &value, const QString &icon, const QColor &colour);
// A duration preset; only the selected one is orange.
QWidget *presetBtn(const QString &text, bool selected);
// A round transport button with a muted icon.
QWidget *ctrlBtn(const QString &icon);
QWidget *miniTag(const QString &text, const QColor &colour);

// The box every style draws its content in, placed on a surface panel of the
// registered size.
QWidget *panelAround(QWidget *box, int width);

} // namespace tavrio::task_style_mockup
