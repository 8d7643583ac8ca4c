/*
 * Centres a logo, a progress ring and a hidden message label in a column. showFailure stops the
 * ring and reveals the label, and nothing here starts the ring again.
 */
#include "app/widgets/app/loading_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/layout/tavrio_logo.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

LoadingView::LoadingView(QWidget *parent) : QWidget(parent), _ring(new ProgressRing(this)), _failure(new QLabel(this))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(Space::huge);
    column->addStretch();
    column->addWidget(new TavrioLogo(48, this), 0, Qt::AlignHCenter);
    column->addWidget(_ring, 0, Qt::AlignHCenter);
    column->addWidget(_failure, 0, Qt::AlignHCenter);
    column->addStretch();
    _failure->setWordWrap(true);
    _failure->setAlignment(Qt::AlignCenter);
    _failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An explicit hide keeps the label out of sight when the view itself is shown.
    _failure->hide();
}

void LoadingView::showFailure(const QString &message)
{
    _ring->stop();
    _failure->setText(QString::fromUtf8(kFailedPrefix) + message);
    _failure->show();
}

QString LoadingView::failureText() const
{
    // isVisible() is false while a parent is hidden, but isHidden() reflects the label's own
    // state, so a failure set before the window appears is still returned.
    return _failure->isVisible() || !_failure->isHidden() ? _failure->text() : QString();
}

bool LoadingView::isSpinning() const
{
    return _ring->isSpinning();
}

} // namespace tavrio
