/*
 * Builds the detail dialog of one shop skill and acts on the button the user chose. createHost
 * fills a column of sections from the item, leaving out those without data, and wires each button
 * to close the host with or without a Choice. show waits for that answer and only then starts the
 * download or the uninstall, so nothing is installed or removed while the dialog is open. What the
 * dialog shows is read once when it is built and does not follow later changes in the controller.
 */
#include "app/view/desktop/ai/skill_shop/skill_detail_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/fixed_pitch_font.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_body.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_button.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_card.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_controller.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_format.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Wrapping is on by default, so callers that need one line switch it off again. The colour goes
// into the label's own palette, which leaves its parent and siblings as they are.
QLabel *detailText(const QString &value, const QFont &font, const QColor &colour, QWidget *parent,
                   bool selectable = false)
{
    auto *l = new QLabel(value, parent);
    l->setFont(font);
    l->setWordWrap(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    if (selectable)
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

// A rounded box with a thin border around its content.
class DetailFramedBox final : public QWidget
{
public:
    explicit DetailFramedBox(QWidget *parent) : QWidget(parent)
    {
        // Callers add their rows through layout(), and detailAttachmentRow casts it to
        // QVBoxLayout, so the kind of layout must not change here alone.
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(12, 10, 12, 10);
        l->setSpacing(4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.neutralLineColor(0.12), 1));
        p.setBrush(t.neutralSurfaceSoftColor());
        // A 1 pixel pen is centred on its path. Moving the edges in by half a pixel, so that 0 to
        // 100 becomes 0.5 to 99.5, puts the line on whole pixels and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// Draws one glyph, optionally on a round disc. With a disc the widget is twice the glyph's size:
// 18 gives a 36 pixel circle with the glyph's box starting at (36 - 18) / 2 = 9. Without one,
// widget and glyph are the same size and the offset is 0.
class DetailGlyph final : public QWidget
{
public:
    DetailGlyph(QString name, int size, QColor colour, QWidget *parent, std::optional<QColor> disc = std::nullopt)
        : QWidget(parent), _name(std::move(name)), _size(size), _colour(colour), _disc(disc)
    {
        setFixedSize(disc ? size * 2 : size, disc ? size * 2 : size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (_disc) {
            p.setPen(Qt::NoPen);
            p.setBrush(*_disc);
            p.drawEllipse(QRectF(rect()));
        }
        const QRectF box((width() - _size) / 2.0, (height() - _size) / 2.0, _size, _size);
        desktop_kit::drawGlyph(p, box, _name, _size, _colour);
    }

private:
    QString _name;
    int _size;
    QColor _colour;
    std::optional<QColor> _disc;
};

// The status as a small coloured chip.
QLabel *detailStatusChip(const QString &status, QWidget *parent)
{
    const auto &t = DesktopLayoutTokens::current();
    const QColor colour = skill_shop_format::statusColor(status, t);
    auto *chip = detailText(skill_shop_format::statusText(status), t.font(12, QFont::Medium), colour, parent);
    chip->setWordWrap(false);
    chip->setContentsMargins(10, 3, 10, 3);
    // A label does not paint its palette's Window colour by itself; without this the tint below
    // would not show.
    chip->setAutoFillBackground(true);
    QPalette palette = chip->palette();
    QColor soft = colour;
    // The background is the text colour at 14% opacity, so the chip stays in one hue for whatever
    // colour the status has.
    soft.setAlphaF(0.14);
    palette.setColor(QPalette::Window, soft);
    chip->setPalette(palette);
    // Maximum keeps the chip from growing past its text when the column is wider.
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

// Hands back the section through the return value and its column through rows, which then points
// at the layout that already has the title. Whatever the caller adds lands under that title.
QWidget *detailSection(const QString &title, QWidget *parent, QVBoxLayout *&rows)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(detailText(title, t.font(13, QFont::Bold), t.neutralTextColor(), box));
    rows = column;
    return box;
}

QWidget *detailInfoRow(const QString &label, const QString &value, QWidget *parent)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto *l = detailText(label, t.font(13), t.neutralMutedColor(), row);
    // The fixed width makes the values of all info rows start at the same place.
    l->setFixedWidth(80);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    h->addWidget(l);
    h->addWidget(detailText(value, t.font(13), t.neutralTextColor(), row, true), 1);
    return row;
}

QWidget *detailAttachmentRow(const SkillShopAttachment &a, SkillShopController *controller, QWidget *parent)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *box = new DetailFramedBox(parent);
    // Holds because DetailFramedBox installs a QVBoxLayout in its constructor.
    auto *column = static_cast<QVBoxLayout *>(box->layout());
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new DetailGlyph(QStringLiteral("folder_zip"), 18, t.primaryColor(), box));
    auto *name = detailText(a.fileName, t.font(13, QFont::Medium), t.neutralTextColor(), box);
    name->setWordWrap(false);
    // Ignored drops the text's width from the layout's demands, so a long file name cannot push
    // the folder button out of the row.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The name is cut to 380 pixels once, here, and is not measured again on a resize. It uses the
    // label's own font, which detailText has already set.
    name->setText(QFontMetrics(name->font()).elidedText(a.fileName, Qt::ElideRight, 380));
    head->addWidget(name, 1);
    auto *show = new DesktopIconButton(QStringLiteral("folder_open"), 18, t.iconButtonStyle(),
                                       SkillDetailDialog::kShowInFolder, box);
    show->setFixedSize(30, 30);
    QPointer<SkillShopController> c(controller);
    // Copies the attachment, since a is a reference that need not live until the click. The
    // controller is held by a QPointer because the dialog does not own it.
    QObject::connect(show, &QAbstractButton::clicked, show, [c, a] {
        if (c)
            content::startDetached(c->openAttachmentFile(a), QStringLiteral("[SkillShop] attachment"));
    });
    head->addWidget(show);
    column->addLayout(head);
    const QString savePath = controller->getAttachmentSavePath(a);
    // A downloaded attachment shows its path on disk as selectable text; any other shows its size
    // and download count instead.
    if (controller->isAttachmentDownloaded(a.id, savePath)) {
        auto *where = new QHBoxLayout;
        where->setSpacing(6);
        where->addWidget(new DetailGlyph(QStringLiteral("folder"), 14, t.neutralMutedColor(), box));
        where->addWidget(detailText(savePath, fixedPitchFont(t.font(12)), t.neutralMutedColor(), box, true), 1);
        column->addLayout(where);
    } else {
        QStringList facts;
        // An unknown size is left out altogether, while the download count below always appears.
        if (a.fileSize)
            facts << skill_shop_format::fileSize(*a.fileSize);
        auto *info = new QHBoxLayout;
        info->setSpacing(6);
        if (!facts.isEmpty())
            info->addWidget(detailText(facts.join(QString()), t.font(12), t.neutralMutedColor(), box));
        info->addWidget(new DetailGlyph(QStringLiteral("file_download"), 14, t.neutralMutedColor(), box));
        info->addWidget(detailText(QString::number(a.downloadCount), t.font(12), t.neutralMutedColor(), box));
        info->addStretch();
        column->addLayout(info);
    }
    return box;
}

} // namespace

// The count goes in parentheses: 3 gives 附件 (3).
QString SkillDetailDialog::attachmentsTitle(int count)
{
    return QStringLiteral("附件 (") + QString::number(count) + u')';
}

// The line break puts the question on the first line and the consequence, that the skill and its
// files are removed, on the second.
QString SkillDetailDialog::uninstallMessage(const QString &name)
{
    return QStringLiteral("确定要卸载技能「") + name
           + QStringLiteral("」吗？\n将从本地技能管理系统中移除该技能及其文件。");
}

DesktopDialogHost *SkillDetailDialog::createHost(QWidget *context, const SkillShopItem &item,
                                                 SkillShopController *controller)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);
    titleRow->addWidget(new DetailGlyph(QStringLiteral("extension"), 18, t.primaryColor(), title, t.primarySoft(0.16)));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(detailText(item.name, t.font(16, QFont::Bold), t.neutralTextColor(), title));
    if (item.author && !item.author->isEmpty())
        names->addWidget(detailText(QStringLiteral("作者: ") + *item.author, t.font(12), t.neutralMutedColor(), title));
    titleRow->addLayout(names, 1);

    auto *content = new QWidget;
    content->setFixedWidth(kContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // Each detailSection call points this at the new section's column, so rows belong to the
    // section made last. Widgets created with content as parent move to the section's box when
    // they are added to its layout.
    QVBoxLayout *rows = nullptr;
    if (item.status) {
        column->addWidget(detailSection(kStatus, content, rows));
        rows->addWidget(detailStatusChip(*item.status, content), 0, Qt::AlignLeft);
    }
    if (item.description && !item.description->isEmpty()) {
        column->addWidget(detailSection(kDescription, content, rows));
        auto *box = new DetailFramedBox(content);
        box->layout()->addWidget(detailText(*item.description, t.font(13), t.neutralTextColor(), box, true));
        rows->addWidget(box);
    }
    if (item.prompt && !item.prompt->isEmpty()) {
        column->addWidget(detailSection(kPrompt, content, rows));
        auto *box = new DetailFramedBox(content);
        box->layout()->addWidget(detailText(*item.prompt, fixedPitchFont(t.font(12)), t.neutralTextColor(), box, true));
        rows->addWidget(box);
    }
    if (!item.attachments.isEmpty()) {
        column->addWidget(detailSection(attachmentsTitle(int(item.attachments.size())), content, rows));
        for (const SkillShopAttachment &a : item.attachments)
            rows->addWidget(detailAttachmentRow(a, controller, content));
    }
    // Shown without a condition, because the download count is always there; the rows after it
    // appear only when the item has the value.
    column->addWidget(detailSection(kInfo, content, rows));
    rows->addWidget(detailInfoRow(kDownloads, skill_shop_format::count(item.downloadCount()), content));
    if (item.repoUrl && !item.repoUrl->isEmpty())
        rows->addWidget(detailInfoRow(kRepo, *item.repoUrl, content));
    if (item.createdAt)
        rows->addWidget(detailInfoRow(kCreated, skill_shop_format::dateTime(*item.createdAt), content));
    if (item.updatedAt)
        rows->addWidget(detailInfoRow(kUpdated, skill_shop_format::dateTime(*item.updatedAt), content));
    column->addStretch();

    auto *close = new StyledPushButton(kClose, t.secondaryButtonStyle());
    close->setAccessibleName(kClose);
    // Read once and captured by value below, so the answer matches the label on the button even if
    // the install state changes while the dialog is open.
    const bool installed = controller->showsInstalled(item);
    auto *act = installed ? new SkillShopButton(QStringLiteral("delete_outline"), SkillShopCard::kUninstall,
                                                SkillShopButton::Look::filled, t.roseColor(), 34)
                          : new SkillShopButton(QStringLiteral("install_desktop"), SkillShopCard::kInstall,
                                                SkillShopButton::Look::filled, t.primaryColor(), 34);
    DesktopDialogFrameOptions options;
    options.titleWidget = title;
    options.title = item.name;
    // Room for the scroll bar beside the content.
    options.width = kContentWidth + 36 + 16;
    // Content taller than this scrolls, so a long prompt does not stretch the dialog.
    options.maxContentHeight = 480;
    options.scrollable = true;
    options.actions = {close, act};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    // The frame's own close request and the close button both dismiss the host without a Choice,
    // which show treats as doing nothing.
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    QObject::connect(close, &QAbstractButton::clicked, host, &DesktopDialogHost::dismiss);
    // The Choice travels as an int and show turns it back into the enum, so both places must use
    // the same type.
    QObject::connect(act, &QAbstractButton::clicked, host,
                     [host, installed] { host->closeWith(int(installed ? Choice::uninstall : Choice::install)); });
    return host;
}

// The item is taken by value because it is used again after the wait, when the caller's own may be
// gone.
QCoro::Task<void> SkillDetailDialog::show(QWidget *context, SkillShopItem item, SkillShopController *controller)
{
    QPointer<QWidget> guard(context);
    QPointer<SkillShopController> c(controller);
    const auto answer = co_await showDesktopDialog(createHost(context, item, controller));
    // Either object can disappear while the dialog is open, and a dismissed dialog gives no
    // answer; in each case nothing further happens.
    if (!guard || !c || !answer)
        co_return;
    if (Choice(answer->toInt()) == Choice::install) {
        co_await c->downloadSkill(item);
    } else if (Choice(answer->toInt()) == Choice::uninstall) {
        // The uninstall goes through the shop body's confirmUninstall, so it runs only when
        // context is a SkillShopBody. With any other widget the choice has no effect.
        if (auto *body = qobject_cast<SkillShopBody *>(guard.data()))
            co_await body->confirmUninstall(item);
    }
}

} // namespace tavrio
