#include "app/widgets/nav/zolt_drawer_view.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/view_openers.h"
#include "app/widgets/desktop/desktop_list_item.h"
#include "app/widgets/image/network_avatar.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/layout/tavrio_logo.h"
#include "ui_kit/popup/toggle_item.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

ui_kit::DelayScheduler *&scheduler()
{
    static ui_kit::DelayScheduler *instance = nullptr;
    return instance;
}

struct Entry
{
    const char *label;
    const char *icon;
    void (*run)(QObject *context);
};

const Entry kEntries[] = {
    {"笔记", "description", [](QObject *c) { NavigationHelper::navigateToNote(c); }},
    {"任务", "task_alt", [](QObject *c) { NavigationHelper::navigateToTask(c); }},
    {"文档", "folder", [](QObject *c) { NavigationHelper::navigateToDoc(c); }},
    {"标签", "sell", [](QObject *c) { ViewOpeners::open(ViewOpeners::View::tagManager, qobject_cast<QWidget *>(c)); }},
};

// A row of the drawer: pressed by pointer or keyboard, named for assistive tools.
class ClickRow final : public ui_kit::ToggleItem
{
public:
    ClickRow(std::function<void()> onTapped, QWidget *parent) : ui_kit::ToggleItem(parent)
    {
        onTap = [tapped = std::move(onTapped)](QWidget *) { tapped(); };
        connect(this, &ToggleItem::flagsChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!isHovered() && !hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(DesktopLayoutTokens::current().neutralSurfaceHoverColor());
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

QLabel *glyph(const QString &name, int size, const QColor &colour)
{
    auto *label = new QLabel(name);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(size);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setFixedSize(size + DesktopLayoutTokens::Space::xs, size + DesktopLayoutTokens::Space::xs);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *text(const QString &value, int pixels, QFont::Weight weight, const QColor &colour)
{
    auto *label = new QLabel(value);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

void ZoltDrawerView::setSchedulerForTesting(ui_kit::DelayScheduler *s)
{
    scheduler() = s;
}

ZoltDrawerView::ZoltDrawerView(ZoltDrawerController *controller, QWidget *parent)
    : ui_kit::MvcView<ZoltDrawerController>(controller, {}, parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    initialize();
}

void ZoltDrawerView::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 16, 12, 16);
    column->setSpacing(4);
    column->addWidget(new TavrioLogo(40, this), 0, Qt::AlignLeft);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(DesktopLayoutTokens::Space::hairline);
    divider->setAutoFillBackground(true);
    QPalette pal = divider->palette();
    pal.setColor(QPalette::Window, tokens.neutralLineColor());
    divider->setPalette(pal);
    column->addSpacing(8);
    column->addWidget(divider);
    column->addSpacing(8);
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        auto *row = new ClickRow([this, i] { tapEntry(i); }, this);
        row->setObjectName(QStringLiteral("drawerEntry%1").arg(i));
        row->setFixedHeight(DesktopLayoutTokens::Control::comfortable);
        row->setAccessibleName(QString::fromUtf8(kEntries[i].label));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(10, 0, 10, 0);
        line->setSpacing(10);
        line->addWidget(glyph(QString::fromUtf8(kEntries[i].icon), 18, tokens.neutralMutedColor()));
        line->addWidget(text(QString::fromUtf8(kEntries[i].label), 13, QFont::Medium, tokens.neutralTextColor()), 1);
        column->addWidget(row);
    }
    column->addStretch(1);

    auto *card = new ClickRow([this] { tapUserCard(); }, this);
    card->setObjectName(QStringLiteral("drawerUserCard"));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(10, 10, 10, 10);
    cardRow->setSpacing(10);
    _avatar = new NetworkAvatar({}, card);
    cardRow->addWidget(_avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    _name = text({}, 13, QFont::Bold, tokens.neutralTextColor());
    _subtitle = text({}, 12, QFont::Normal, tokens.neutralMutedColor());
    names->addWidget(_name);
    names->addWidget(_subtitle);
    cardRow->addLayout(names, 1);
    column->addWidget(card);
    rebuild();
}

void ZoltDrawerView::rebuild()
{
    if (!_name)
        return;
    auto *c = controller();
    _avatar->setUrl(c->isSignedIn() ? c->userIcon() : QString());
    if (c->isSignedIn()) {
        _name->setText(c->userName());
        _subtitle->setText(c->userInfo->email.value_or(QString()));
    } else {
        _name->setText(kSignedOut);
        _subtitle->setText(kSignInHint);
    }
    if (auto *card = findChild<QWidget *>(QStringLiteral("drawerUserCard")))
        card->setAccessibleName(_name->text());
}

void ZoltDrawerView::closeThen(std::function<void()> action)
{
    if (auto *frame = controller()->frame())
        frame->closeDrawer();
    QPointer<ZoltDrawerView> self(this);
    auto &delays = scheduler() ? *scheduler() : ui_kit::DelayScheduler::system();
    delays.start(kCloseDelayMs, [self, action] {
        if (self)
            action();
    });
}

void ZoltDrawerView::tapEntry(int index)
{
    auto run = kEntries[index].run;
    closeThen([this, run] { run(this); });
}

void ZoltDrawerView::tapUserCard()
{
    const bool signedIn = controller()->isSignedIn();
    closeThen([this, signedIn] {
        if (signedIn)
            content::startDetached(ViewOpeners::open(ViewOpeners::View::userInfo, this),
                                   QStringLiteral("[ZoltDrawerView] user info"));
        else
            NavigationHelper::navigateToLogin(nullptr);
    });
}

void ZoltDrawerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), DesktopLayoutTokens::current().neutralSurfaceRaisedColor());
    p.fillRect(QRect(width() - 1, 0, 1, height()), DesktopLayoutTokens::current().neutralLineColor());
}

} // namespace tavrio
