#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_topic_header.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_reveal_button.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/work_popups/status_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

TodoTopicHeader::TodoTopicHeader(const TodoTopicData &topic, int done, int total, bool open,
                                 std::function<void()> onToggle, std::function<void()> onDelete, QWidget *parent)
    : DetailHoverRow(parent)
{
    setAccessibleName(topic.title);
    setAccessibleDescription(open ? QStringLiteral("已展开") : QStringLiteral("已收起"));
    setPaintsHover(true);
    setOnTap(std::move(onToggle));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 4, 6);
    row->setSpacing(8);
    // Only a display here: it gets no callback and no focus, and lets mouse events through, so a
    // click on the icon reaches the row and toggles the topic.
    auto *status = new StatusIcon(topic.status, 16, {}, this);
    status->setFocusPolicy(Qt::NoFocus);
    status->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(status, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(detail_view::title(topic.title, 13, topic.status == QLatin1String("completed"), this));
    // A topic without items shows no progress line rather than "0/0". With `done` 2 and `total` 5
    // the label starts with "2/5".
    if (total > 0) {
        auto *progressRow = new QHBoxLayout;
        progressRow->setSpacing(6);
        progressRow->addWidget(detail_view::muted(QStringLiteral("%1/%2 已完成").arg(done).arg(total), 11, 0.6, this));
        QWidget *bar = detail_view::progressBar(done, total, this);
        bar->setFixedWidth(60);
        progressRow->addWidget(bar, 0, Qt::AlignVCenter);
        progressRow->addStretch();
        texts->addLayout(progressRow);
    }
    // The stretch gives spare width to the texts, which keeps the arrow and delete button at the
    // right edge.
    row->addLayout(texts, 1);
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *arrow = new QLabel(
        materialGlyph(open ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down")), this);
    arrow->setFont(materialIconFont(16));
    // Names what a tap will do, while the row's description gives the present state: an open topic
    // is described as 已展开 and its arrow is named 收起.
    arrow->setAccessibleName(open ? QStringLiteral("收起") : QStringLiteral("展开"));
    arrow->setStyleSheet(QStringLiteral("color:%1").arg(t.mutedColor().name(QColor::HexArgb)));
    row->addWidget(arrow, 0, Qt::AlignTop);
    _delete = new DetailRevealButton(this, QStringLiteral("close"), kDelete, 14, 18, 0.7, std::move(onDelete), this);
    row->addWidget(_delete, 0, Qt::AlignTop);
}

} // namespace tavrio
