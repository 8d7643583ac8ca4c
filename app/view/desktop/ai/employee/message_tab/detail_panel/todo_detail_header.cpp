#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_header.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_reveal_button.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/work_relative_time.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

TodoDetailHeader::TodoDetailHeader(const TodoTopicData &topic, int done, int total, std::function<void()> onDelete,
                                   QWidget *parent)
    : DetailHoverRow(parent)
{
    setAccessibleName(topic.title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *status = new StatusIcon(topic.status, 20, {}, this);
    // The icon only displays the status here: it takes no focus, and mouse events pass through to
    // the header.
    status->setFocusPolicy(Qt::NoFocus);
    status->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(status, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = detail_view::title(topic.title, 14, topic.status == QLatin1String("completed"), this);
    // Starts from the title's own font so that only the weight changes.
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    texts->addWidget(title);
    auto *meta = new QHBoxLayout;
    meta->setSpacing(8);
    // With done 2 and total 5 this reads "2/5 已完成".
    meta->addWidget(detail_view::muted(QStringLiteral("%1/%2 已完成").arg(done).arg(total), 11, 0.6, this));
    QString age = workRelativeTime(topic.createTime);
    // Only the text for a moment ago gets the word for "created" added; other ages are shown as
    // they come.
    if (age == QStringLiteral("刚刚"))
        age = QStringLiteral("刚刚创建");
    meta->addWidget(detail_view::muted(age, 11, 0.4, this));
    meta->addStretch();
    texts->addLayout(meta);
    // The text column takes the spare width, which keeps the delete button at the right edge.
    row->addLayout(texts, 1);
    _delete = new DetailRevealButton(this, QStringLiteral("close"), kDelete, 16, 22, 0.7, std::move(onDelete), this);
    row->addWidget(_delete, 0, Qt::AlignTop);
}

} // namespace tavrio
