#pragma once

#include "app/widgets/ai/work_popups/spec_item_data.h"

#include <memory>

class QWidget;

namespace tavrio {

class MarkdownViewerController;

// Pieces the spec read and edit pages both show.
namespace spec_page {

inline const QString kSpinnerName = QStringLiteral("加载中");

QWidget *spinner();
// "Spec 不存在" with a document icon.
QWidget *notFound();
// The status badge and the spec's age, under the title.
QWidget *metaRow(const SpecItemData &spec, const QString &age);
// The Markdown view in a vertically scrolling area with a margin of 16.
QWidget *markdownArea(std::shared_ptr<MarkdownViewerController> viewer, QWidget *above = nullptr);

} // namespace spec_page
} // namespace tavrio
