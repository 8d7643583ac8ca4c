#include "app/view/desktop/user/account_form.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/mobile/privacy/privacy_policy_sections.h"
#include "app/view/mobile/terms/user_agreement_sections.h"
#include "app/widgets/desktop/desktop_auth_field_label.h"
#include "app/widgets/desktop/desktop_auth_header.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_page_frame.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/layout/tavrio_logo.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QCoro::Task<void> showLegalDocument(QWidget *context, QString title, QList<MobileLegalDocument::Section> sections)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *updated = new QLabel(MobileLegalDocument::kLastUpdated);
    QPalette muted = updated->palette();
    muted.setColor(QPalette::WindowText, tokens.mutedColor());
    updated->setPalette(muted);
    column->addWidget(updated);
    for (const auto &section : sections) {
        auto *heading = new QLabel(section.heading);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setWordWrap(true);
        column->addWidget(heading);
        auto *text = new QLabel(section.body);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(text);
    }
    DesktopDialogFrameOptions options;
    options.title = title;
    options.icon = QStringLiteral("description");
    options.width = 640;
    options.maxContentHeight = 520;
    options.scrollable = true;
    auto *frame = new DesktopDialogFrame(body, options);
    frame->setObjectName(QStringLiteral("legalDocumentDialog"));
    co_await runAccountDialog(context, frame);
}

} // namespace

AccountForm::AccountForm(QWidget *parent)
    : QWidget(parent), _style(DesktopAuthStyle::fromTokens(DesktopLayoutTokens::current()))
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
}

QIcon AccountForm::glyphIcon(const QString &glyph, const QColor &color, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font(desktop_kit::kIconFamily);
    font.setPixelSize(size);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

void AccountForm::addHeader(const QString &title, const QString &subtitle, const QString &icon, bool withLogo)
{
    DesktopAuthHeader::Options options;
    options.title = title;
    options.subtitle = subtitle;
    options.icon = icon;
    options.logo = withLogo ? new TavrioLogo(44) : nullptr;
    options.centered = withLogo;
    _column->addWidget(new DesktopAuthHeader(options, _style, this));
    _column->addSpacing(16);
}

QLineEdit *AccountForm::addField(const QString &label, const QString &hint, const QString &icon, bool obscured)
{
    auto *caption = new DesktopAuthFieldLabel(label, _style, this);
    auto *field = new QLineEdit(this);
    field->setPlaceholderText(hint);
    field->setAccessibleName(label);
    field->setMinimumHeight(40);
    if (obscured)
        field->setEchoMode(QLineEdit::Password);
    if (!icon.isEmpty()) {
        // The field draws its icon as a small tool button; it is named after the field for assistive tools.
        QAction *mark = field->addAction(glyphIcon(icon, DesktopLayoutTokens::current().mutedColor()),
                                         QLineEdit::LeadingPosition);
        mark->setText(label);
    }
    caption->setBuddy(field);
    _column->addWidget(caption);
    _column->addWidget(field);
    _column->addSpacing(4);
    return field;
}

void AccountForm::addInfoBox(const QString &text, const QString &icon, bool highlighted)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    addInfoBox(label, icon, highlighted);
}

void AccountForm::addInfoBox(QWidget *content, const QString &icon, bool highlighted)
{
    _column->addWidget(new DesktopAuthInfoBox(content, icon, highlighted, DesktopLayoutTokens::current(), this));
}

QCheckBox *AccountForm::addAgreement()
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    auto *box = new QCheckBox(QStringLiteral("我已阅读并同意"), row);
    box->setAccessibleName(QStringLiteral("我已阅读并同意《隐私条款》和《用户协议》"));
    line->addWidget(box);
    // The two titles are buttons: reachable by the keyboard, named by their text, opening the document.
    auto *privacy = new DesktopAuthLinkButton(QStringLiteral("《隐私条款》"), _style, row);
    privacy->setObjectName(QStringLiteral("privacyLink"));
    connect(privacy, &QAbstractButton::clicked, this,
            [this] { showLegalDocument(this, QStringLiteral("隐私政策"), privacyPolicySections()); });
    auto *terms = new DesktopAuthLinkButton(QStringLiteral("《用户协议》"), _style, row);
    terms->setObjectName(QStringLiteral("termsLink"));
    connect(terms, &QAbstractButton::clicked, this,
            [this] { showLegalDocument(this, QStringLiteral("用户协议"), userAgreementSections()); });
    line->addWidget(privacy);
    line->addWidget(new QLabel(QStringLiteral("和"), row));
    line->addWidget(terms);
    line->addStretch(1);
    addInfoBox(row, QString(), false);
    return box;
}

DesktopAuthPrimaryButton *AccountForm::addPrimary(const QString &label)
{
    auto *button = new DesktopAuthPrimaryButton(label, QString(), _style, this);
    _column->addSpacing(4);
    _column->addWidget(button);
    return button;
}

DesktopAuthLinkButton *AccountForm::addLink(const QString &label, const QString &lead)
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    line->addStretch(1);
    if (!lead.isEmpty()) {
        auto *text = new QLabel(lead, row);
        line->addWidget(text);
    }
    auto *button = new DesktopAuthLinkButton(label, _style, row);
    line->addWidget(button);
    line->addStretch(1);
    _column->addWidget(row);
    return button;
}

QWidget *accountPageFrame(QWidget *page, AccountForm *form, const QString &title, const QString &path, int maxWidth,
                          std::optional<QString> backRoute, bool popOnBack)
{
    ZoltAppBar::Options bar;
    bar.title = title;
    bar.path = path;
    bar.backRoute = std::move(backRoute);
    bar.popOnBack = popOnBack;
    bar.showNavButtons = false;
    bar.showSidebarButton = false;
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = new DesktopAuthPageFrame(form, maxWidth, form->style());
    auto *wrapper = new DesktopPageWrapper(frame);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wrapper);
    return wrapper;
}

} // namespace tavrio
