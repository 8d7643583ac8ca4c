/*
 * Lays out a tag's text and a small round close button on a tinted pill. A click on the button
 * only emits removeRequested with the tag; the chip neither hides nor deletes itself, so whoever
 * listens has to do that.
 */
#include "app/view/desktop/doc/doc_tag_chip.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tavrio {

DocTagChip::DocTagChip(const QString &tag, QWidget *parent) : QWidget(parent), _tag(tag)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 4, 2);
    row->setSpacing(2);
    auto *label = new QLabel(tag, this);
    // Tags are shown literally; with QLabel's automatic format, a tag that looks like markup would
    // be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(tokens.font(12));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, tokens.primaryStrongColor());
    label->setPalette(pal);
    row->addWidget(label);
    _delete = new DesktopIconButton(QStringLiteral("close"), 12,
                                    doc_tree_style::roundIconButton(tokens, 18, tokens.primaryStrongColor()),
                                    QStringLiteral("删除标签 ") + tag, this);
    row->addWidget(_delete);
    connect(_delete, &QAbstractButton::clicked, this, [this] { emit removeRequested(_tag); });
    setFixedHeight(26);
}

void DocTagChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(DesktopLayoutTokens::current().primarySoft(0.12));
    // The radius is half of the fixed height of 26, which makes the ends full half circles; change
    // both together.
    p.drawRoundedRect(QRectF(rect()), 13, 13);
}

} // namespace tavrio
