/*
 * Builds a fixed picture of the files waiting to be sent and reports clicks through the callbacks
 * in its fields. It changes no list itself: the owner handles a callback and makes a new panel
 * when the files differ, because the title, rows and list height are set once in the constructor.
 * The rows sit in a scroll area between two dividers, while the rounded background is painted
 * beneath them.
 */
#include "app/view/desktop/ai/employee/chat/pending_files_panel.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QLabel *label(const QString &text, int px, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(DesktopLayoutTokens::current().font(px, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAccessibleName(text);
    return l;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    // A widget does not paint its Window colour by default, so without this the line would stay
    // invisible.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralLineColor(0.1));
    line->setPalette(pal);
    return line;
}

QPushButton *textButton(const QString &icon, const QString &text, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(text);
    button->setFont(DesktopLayoutTokens::current().font(12, QFont::Medium));
    if (!icon.isEmpty()) {
        // The pixmap holds 32 by 32 device pixels but measures 16 by 16 in drawing units, which
        // keeps the glyph sharp on dense screens. The ratio is set before the painter opens, so
        // the coordinates below are in the smaller units.
        QPixmap glyph(32, 32);
        glyph.setDevicePixelRatio(2);
        // A new pixmap has undefined contents, so it must be cleared before a glyph is drawn over
        // it.
        glyph.fill(Qt::transparent);
        QPainter p(&glyph);
        p.setPen(color);
        p.setFont(materialIconFont(14));
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, materialGlyph(icon));
        // Painting has to end before the icon takes its copy of the pixmap.
        p.end();
        button->setIcon(QIcon(glyph));
        button->setIconSize(QSize(16, 16));
    }
    // Colours are written as #AARRGGBB, so a translucent hover colour keeps its alpha. Focus gets
    // the same background as hover, showing keyboard users where they are.
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;padding:4px 8px;border-radius:6px;}"
                                         "QPushButton:hover,QPushButton:focus{background:%2;}")
                              .arg(color.name(QColor::HexArgb),
                                   DesktopLayoutTokens::current().neutralSurfaceHoverColor().name(QColor::HexArgb)));
    return button;
}

} // namespace

// Each unit starts at its exact power of 1024, and division in double keeps the one decimal: 1023
// gives "1023 B", 1024 gives "1.0 KB" and 1536 gives "1.5 KB".
QString PendingFilesPanel::sizeText(qint64 n)
{
    if (n < 1024)
        return QString::number(n) + QStringLiteral(" B");
    if (n < 1048576)
        return QString::number(double(n) / 1024, 'f', 1) + QStringLiteral(" KB");
    if (n < 1073741824)
        return QString::number(double(n) / 1048576, 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(n) / 1073741824, 'f', 1) + QStringLiteral(" GB");
}

int PendingFilesPanel::popupWidth(int x, int screenWidth)
{
    // Leaves 16 pixels at the right edge where the limits allow. On a width of 1400, x = 1000
    // gives 384, x = 100 gives 1284 cut to 400, and x = 1200 gives 184 raised to 280.
    return std::clamp(screenWidth - x - 16, kMinWidth, kMaxWidth);
}

PendingFilesPanel::PendingFilesPanel(Fields fields, QWidget *parent) : QWidget(parent), _fields(std::move(fields))
{
    setObjectName(QStringLiteral("pendingFilesPanel"));
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const QString title = QStringLiteral("待发送文件 (") + QString::number(_fields.files.size()) + QStringLiteral(")");
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 6, 8, 6);
    header->addWidget(label(title, 13, QFont::DemiBold, t.neutralTextColor(), this), 1);
    auto *close = new DesktopIconButton(QStringLiteral("close"), 16, t.iconButtonStyle(), QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("pendingClose"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        // Every callback is optional; a click with none set does nothing.
        if (_fields.onClose)
            _fields.onClose();
    });
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(divider(this));

    // Created without a parent because the scroll area takes ownership in setWidget below.
    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(6, 4, 6, 4);
    rowsLayout->setSpacing(2);
    for (const QVariantMap &file : std::as_const(_fields.files)) {
        auto *rowWidget = new QWidget(rows);
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(8, 6, 4, 6);
        row->setSpacing(10);
        auto *icon = new QLabel(materialGlyph(QStringLiteral("insert_drive_file")), rowWidget);
        icon->setFont(materialIconFont(18));
        QPalette pal = icon->palette();
        pal.setColor(QPalette::WindowText, t.primaryColor());
        icon->setPalette(pal);
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        const QString name = file.value(QStringLiteral("fileName")).toString();
        // A missing or empty name still gets a readable row. A missing size converts to 0 and
        // shows as "0 B".
        QLabel *nameLabel = label(name.isEmpty() ? QStringLiteral("未知文件") : name, 13, QFont::Normal,
                                  t.neutralTextColor(), rowWidget);
        nameLabel->setMinimumWidth(0);
        // Ignoring the label's own width lets a long name be cut at the row's edge. Otherwise it
        // would push the remove button out of view, with no horizontal scroll bar to reach it.
        nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(nameLabel);
        texts->addWidget(label(sizeText(file.value(QStringLiteral("fileSize")).toLongLong()), 11, QFont::Normal,
                               t.neutralMutedColor(), rowWidget));
        row->addLayout(texts, 1);
        auto *remove = new DesktopIconButton(QStringLiteral("close"), 14, t.iconButtonStyle(), QStringLiteral("移除"),
                                             rowWidget);
        remove->setObjectName(QStringLiteral("pendingRemove"));
        const QString id = file.value(QStringLiteral("fileId")).toString();
        // The id is captured by value because the handler outlives this loop. Using the id instead
        // of the row's position also keeps the click tied to its file.
        connect(remove, &QAbstractButton::clicked, this, [this, id] {
            if (_fields.onRemove)
                _fields.onRemove(id);
        });
        row->addWidget(remove);
        rowsLayout->addWidget(rowWidget);
    }
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pendingList"));
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which switches background filling on for the widget it receives. Left
    // on, it would cover the panel's painted surface with a plain rectangle.
    rows->setAutoFillBackground(false);
    scroll->setMaximumHeight(kListMaxHeight);
    // Measured once all rows are in. Rows needing 100 pixels get at least 100, so a short list is
    // not squeezed; rows needing 600 get 240, equal to the maximum, and scroll.
    scroll->setMinimumHeight(std::min(kListMaxHeight, rows->sizeHint().height()));
    column->addWidget(scroll);
    column->addWidget(divider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(8, 4, 8, 4);
    auto *add = textButton(QStringLiteral("add"), QStringLiteral("添加文件"), t.primaryColor(), this);
    add->setObjectName(QStringLiteral("pendingAdd"));
    connect(add, &QPushButton::clicked, this, [this] {
        if (_fields.onAddFiles)
            _fields.onAddFiles();
    });
    footer->addWidget(add);
    footer->addStretch(1);
    auto *clear = textButton(QString(), QStringLiteral("清空全部"), t.roseColor(), this);
    clear->setObjectName(QStringLiteral("pendingClear"));
    connect(clear, &QPushButton::clicked, this, [this] {
        if (_fields.onClearAll)
            _fields.onClearAll();
    });
    footer->addWidget(clear);
    column->addLayout(footer);
}

void PendingFilesPanel::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays crisp and is
    // not clipped at the widget's edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, t.neutralSurfaceRaisedColor());
    p.setPen(t.neutralLineColor(0.12));
    p.drawPath(box);
}

} // namespace tavrio
