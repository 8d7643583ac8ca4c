#pragma once

#include <QString>

class QColor;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace tavrio::mobile_project_page_kit {

// The page's column over the application background, edge to edge.
QVBoxLayout *pageColumn(QWidget *page);
// A frameless vertical scroller over the page background around `content`.
QScrollArea *scrollArea(QWidget *content);
// A Material icon as a label.
QLabel *glyph(const QString &name, int pixels, const QColor &colour);
// Closes the page: its full-screen host when it was opened over another page,
// else a step back in the page history.
void leavePage(QWidget *page);

} // namespace tavrio::mobile_project_page_kit
