#include "app/view/mobile/devices/file_explorer/mobile_path_bar.h"

#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace tavrio {

namespace {

// One segment: bold in the text colour when last (and inert), else a link.
class Segment final : public DesktopPressable
{
public:
    Segment(const QString &text, bool last) : DesktopPressable(text), _last(last)
    {
        setAccessibleName(text);
        setEnabled(!last);
        setFocusPolicy(last ? Qt::NoFocus : Qt::StrongFocus);
        setCursor(last ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {QFontMetrics(segmentFont()).horizontalAdvance(text()) + 8, 32}; }

protected:
    QFont segmentFont() const { return MobileKitStyle::font(13, _last ? QFont::Bold : QFont::Normal); }
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setFont(segmentFont());
        p.setPen(_last ? k.onSurface : k.primary);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool _last;
};

} // namespace

QStringList MobilePathBar::segments(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

QString MobilePathBar::pathOf(const QStringList &segments, int index)
{
    return u'/' + segments.mid(0, index + 1).join(u'/');
}

MobilePathBar::MobilePathBar(const QString &path, bool canGoBack, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobilePathBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(0);
    auto *home = new MobileIconButton(QStringLiteral("home"), kHome);
    home->setToolTip(kHome);
    home->setIconColour(MobileKitStyle::current().primary);
    connect(home, &QAbstractButton::clicked, this, [this] { Q_EMIT listRequested(QStringLiteral("/")); });
    _home = home;
    row->addWidget(home);
    if (canGoBack) {
        auto *back = new MobileIconButton(QStringLiteral("arrow_back"), kBack);
        back->setToolTip(kBack);
        connect(back, &QAbstractButton::clicked, this, &MobilePathBar::backRequested);
        _back = back;
        row->addWidget(back);
    }

    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto *line = new QHBoxLayout(strip);
    line->setContentsMargins(4, 0, 4, 0);
    line->setSpacing(2);
    const QStringList parts = segments(path);
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            line->addWidget(
                new MobileIconBox({QStringLiteral("chevron_right"), MobileRole(&MobileKitStyle::onSurfaceVariant, 0.7),
                                   MobileRole(Qt::transparent), 16, 16}));
        auto *segment = new Segment(parts[i], i == parts.size() - 1);
        const QString target = pathOf(parts, i);
        connect(segment, &QAbstractButton::clicked, this, [this, target] { Q_EMIT listRequested(target); });
        _segments << segment;
        line->addWidget(segment);
    }
    line->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFixedHeight(40);
    scroll->setWidget(strip);
    strip->setAutoFillBackground(false);
    row->addWidget(scroll, 1);
    // The end of a long path is what matters; the range is known once laid out.
    QScrollBar *bar = scroll->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, bar, [bar](int, int max) { bar->setValue(max); });
}

} // namespace tavrio
