/*
 * Builds the static welcome page: a header with the logo, an info box with three centred lines,
 * and one button that asks the controller to open the create page. Everything is assembled once in
 * build(), with colours and fonts taken from the tokens current at that moment. There is no
 * rebuild step, as nothing shown depends on the controller's state.
 */
#include "app/view/desktop/settings/space/pages/desktop_user_welcome_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_auth_header.h"
#include "app/widgets/desktop/desktop_auth_page_frame.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/layout/tavrio_logo.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Makes a wrapping, centred label. The caller must put it into a layout, which gives it a parent
// and so an owner.
QLabel *centredLine(const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    // Works on a copy of the label's palette and changes only the text colour, so the other roles
    // stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

DesktopUserWelcomeView::DesktopUserWelcomeView(DesktopUserWelcomeController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("DesktopUserWelcomeView"));
    initialize();
}

void DesktopUserWelcomeView::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto style = DesktopAuthStyle::fromTokens(tokens);
    // Created without a parent, like the other parts below; it is handed to the page frame at the
    // end.
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesktopLayoutTokens::Space::xl);

    DesktopAuthHeader::Options header;
    header.title = kTitle;
    header.subtitle = QStringLiteral("开始您的学习工作创作之旅。");
    header.logo = new TavrioLogo(44);
    header.centered = true;
    column->addWidget(new DesktopAuthHeader(header, style));

    // The three lines get a widget of their own, so they can sit closer together (xs) than the
    // parts of the form (xl).
    auto *lines = new QWidget;
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->setSpacing(DesktopLayoutTokens::Space::xs);
    linesLayout->addWidget(
        centredLine(QStringLiteral("创建您的工作空间"), tokens.font(15, QFont::Bold), tokens.neutralTextColor()));
    linesLayout->addWidget(centredLine(QStringLiteral("工作空间是您存储和管理所有内容的地方"), tokens.font(13),
                                       tokens.neutralMutedColor()));
    linesLayout->addWidget(
        centredLine(QStringLiteral("创建后即可开始使用"), tokens.font(13), tokens.neutralMutedColor()));
    column->addWidget(new DesktopAuthInfoBox(lines, QStringLiteral("folder"), true, tokens));

    _create = new DesktopAuthPrimaryButton(kCreate, QStringLiteral("add"), style);
    // Gives screen readers the plain caption, whatever the button draws beside it.
    _create->setAccessibleName(kCreate);
    // With the view as context object, Qt drops the connection when the view is destroyed, so the
    // lambda never runs with a dead view.
    connect(_create, &QAbstractButton::clicked, this, [this] { controller()->navigateToCreateSpace(); });
    column->addWidget(_create);

    ZoltAppBar::Options bar;
    bar.title = kTitle;
    // This is also the route the create page's back arrow falls back to when there is no history,
    // so the two literals must stay equal.
    bar.path = QStringLiteral("/desktop/user/welcome");
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = new DesktopAuthPageFrame(form, 540, style);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The wrapper fills the whole view; the inner margins are left to the frame and the form.
    layout->addWidget(new DesktopPageWrapper(frame));
}

} // namespace tavrio
