#include "app/widgets/dialog/desktop_dialog_subtitle_title.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

void applyTextStyle(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
}

} // namespace

DesktopDialogSubtitleTitle::DesktopDialogSubtitleTitle(QString title, QString subtitle,
                                                       const DesktopLayoutTokens &tokens, QWidget *trailing,
                                                       QWidget *parent)
    : QWidget(parent), _subtitleText(std::move(subtitle))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // The frame names its dialog's window by this.
    setAccessibleName(title);
    _title = new QLabel(std::move(title), this);
    applyTextStyle(_title, tokens.dialogTitleStyle());
    _title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _title->setMinimumWidth(0);
    row->addWidget(_title);
    if (trailing) {
        row->addSpacing(Space::ml);
        row->addWidget(trailing);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addSpacing(Space::xxs + Space::hairline);
    _subtitle = new QLabel(this);
    applyTextStyle(_subtitle, tokens.dialogMutedStyle());
    _subtitle->setMinimumWidth(0);
    _subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    _subtitle->setText(_subtitleText);
    column->addWidget(_subtitle);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DesktopDialogSubtitleTitle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // One line, cut with an ellipsis at the width the header leaves.
    _subtitle->setText(_subtitle->fontMetrics().elidedText(_subtitleText, Qt::ElideRight, width()));
}

} // namespace tavrio
