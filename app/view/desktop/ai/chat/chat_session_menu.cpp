#include "app/view/desktop/ai/chat/chat_session_menu.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"
#include "app/widgets/desktop/desktop_icon_box.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

namespace {

DesktopIconBox *glyph(const QString &name, const QColor &colour, QWidget *parent)
{
    DesktopIconBox::Options o;
    o.glyph = name;
    o.boxSize = 20;
    o.iconSize = 18;
    o.fill = Qt::transparent;
    o.outline = Qt::transparent;
    o.iconColor = colour;
    return new DesktopIconBox(o, parent);
}

QLabel *text(const QString &value, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A row of the menu: the whole row presses; its children only paint.
QPushButton *row(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("chatMenuRow"));
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    return button;
}

} // namespace

ChatSessionMenu::ChatSessionMenu(DesktopAIChatController *controller, QWidget *parent)
    : QFrame(parent, Qt::Popup), _controller(controller)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    setObjectName(QStringLiteral("chatSessionMenu"));
    setAccessibleName(QStringLiteral("会话列表"));
    setFixedWidth(kWidth);
    setStyleSheet(QStringLiteral("#chatSessionMenu { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                 "QPushButton { border: none; border-radius: 6px; background: transparent; }"
                                 "QPushButton:hover, QPushButton:focus { background: %3; }"
                                 "QPushButton[current=\"true\"] { background: %4; }")
                      .arg(tokens.surfaceRaisedColor().name(QColor::HexArgb), tokens.line(0.12).name(QColor::HexArgb),
                           tokens.neutralSurfaceHoverColor().name(QColor::HexArgb),
                           tokens.primarySoft().name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);

    QPushButton *create = row(QStringLiteral("新建会话"), this);
    auto *createRow = new QHBoxLayout(create);
    createRow->setContentsMargins(10, 0, 10, 0);
    createRow->addWidget(glyph(QStringLiteral("add_circle_outline"), tokens.primaryColor(), create));
    createRow->addWidget(text(QStringLiteral("新建会话"), tokens.font(13, QFont::Medium), tokens.textColor(), create),
                         1);
    QPointer<DesktopAIChatController> c(controller);
    connect(create, &QPushButton::clicked, this, [this, c] {
        close();
        if (c)
            c->createNewSession();
    });
    column->addWidget(create);

    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(tokens.line(0.1).name(QColor::HexArgb)));
    column->addWidget(divider);

    if (controller->sessions.isEmpty()) {
        QLabel *none = text(QStringLiteral("暂无会话"), tokens.font(13), tokens.mutedColor(), this);
        none->setContentsMargins(10, 8, 10, 8);
        column->addWidget(none);
    }
    for (int i = 0; i < controller->sessions.size(); ++i)
        column->addWidget(buildEntry(i));
}

QWidget *ChatSessionMenu::buildEntry(int index)
{
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    const ChatSession &session = *_controller->sessions[index];
    const auto current = _controller->currentSession();
    const bool isCurrent = current && current->id == session.id;
    const QString title = DesktopAIChatController::formatSessionTitle(session);

    QPushButton *entry = row(title, this);
    entry->setObjectName(QStringLiteral("session_") + session.id);
    entry->setProperty("current", isCurrent);
    auto *layout = new QHBoxLayout(entry);
    layout->setContentsMargins(10, 4, 6, 4);
    layout->setSpacing(8);
    layout->addWidget(glyph(isCurrent ? QStringLiteral("check_circle") : QStringLiteral("chat_bubble_outline"),
                            isCurrent ? tokens.primaryStrongColor() : tokens.mutedColor(), entry));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel *name = text(QString(), tokens.font(13, isCurrent ? QFont::DemiBold : QFont::Normal),
                        isCurrent ? tokens.primaryStrongColor() : tokens.textColor(), entry);
    name->setText(name->fontMetrics().elidedText(title, Qt::ElideRight, 190));
    texts->addWidget(name);
    texts->addWidget(
        text(DesktopAIChatController::getSessionTime(session), tokens.font(11), tokens.faintColor(), entry));
    layout->addLayout(texts, 1);
    QPointer<DesktopAIChatController> c(_controller);
    const QString id = session.id;
    if (!isCurrent) {
        auto *remove = new DesktopIconButton(QStringLiteral("delete_outline"), 16, tokens.iconButtonStyle(),
                                             QStringLiteral("删除会话"), entry);
        remove->setObjectName(QStringLiteral("deleteSession"));
        remove->setToolTip(QStringLiteral("删除会话"));
        remove->setAccessibleName(QStringLiteral("删除会话"));
        connect(remove, &QAbstractButton::clicked, this, [this, c, id] {
            close();
            if (c)
                c->deleteSession(id);
        });
        layout->addWidget(remove);
    }
    connect(entry, &QPushButton::clicked, this, [this, c, id] {
        close();
        if (c)
            c->switchSession(id);
    });
    return entry;
}

} // namespace tavrio
