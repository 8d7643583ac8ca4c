#include "app/view/desktop/settings/settings_dialog.h"

#include "app/theme/theme_notifier.h"
#include "app/view/desktop/settings/blocks/dialog_leading_icon.h"
#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

using namespace settings_paint;
using Space = DesktopLayoutTokens::Space;

namespace {
constexpr int kDialogHeaderHeight = 72;
} // namespace

SettingsDialog::SettingsDialog(SettingsView *body, QWidget *parent) : QWidget(parent), _body(body)
{
    setAccessibleName(kTitle);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _header = new QWidget(this);
    _header->setFixedHeight(kDialogHeaderHeight);
    auto *row = new QHBoxLayout(_header);
    row->setContentsMargins(Space::xxl, Space::lg, Space::xl, Space::lg);
    row->setSpacing(Space::lg);
    row->addWidget(new DialogLeadingIcon(QStringLiteral("settings"), std::nullopt, _header));
    auto *texts = new SettingsTextPair({kTitle, kSubtitle, 16, 12, true, Qt::AlignLeft}, _header);
    row->addWidget(texts, 1);
    auto *close = new ChromeIconButton(QStringLiteral("close"), 18, tokens().titlebarIconButtonStyle(), _header);
    close->setToolTip(kClose);
    close->setAccessibleLabel(kClose);
    close->setFocusPolicy(Qt::StrongFocus);
    connect(close, &QAbstractButton::clicked, this, &SettingsDialog::closeRequested);
    followTheme(close, [close] { close->setButtonStyle(tokens().titlebarIconButtonStyle()); });
    _close = close;
    row->addWidget(close, 0, Qt::AlignVCenter);
    column->addWidget(_header);

    body->setParent(this);
    column->addWidget(body, 1);
}

void SettingsDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto &t = tokens();
    roundedBox(p, rect(), DesktopLayoutTokens::Radius::xl, t.neutralSurfaceColor(), t.neutralLineColor(0.10));
    p.fillRect(QRect(0, kDialogHeaderHeight - 1, width(), 1), t.neutralLineColor(0.08));
}

} // namespace tavrio
