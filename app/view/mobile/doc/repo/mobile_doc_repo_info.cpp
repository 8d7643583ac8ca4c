/*
 * Builds the block that introduces a repository, once, from the record and tags given to the
 * constructor. Parts without content are left out instead of being shown empty. Taps on the edit
 * button, the pills and the meta row leave as signals, so the owner decides what they do. There is
 * no way to update the content, so a changed repository needs a new block.
 */
#include "app/view/mobile/doc/repo/mobile_doc_repo_info.h"

#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/doc/mobile_doc_meta_row.h"
#include "app/view/mobile/doc/repo/mobile_doc_pill_chip.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

using T = MobileDocRepositoryTexts;

namespace {

// The round 38 × 38 edit button: the edit icon in primary on primary at 12 %.
class RoundEditButton final : public DesktopPressable
{
public:
    explicit RoundEditButton(QWidget *parent = nullptr) : DesktopPressable(T::kEditInfo, parent)
    {
        setFixedSize(38, 38);
        setToolTip(T::kEditInfo);
        setAccessibleName(T::kEditInfo);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        p.fillPath(circle, MobileKitStyle::withOpacity(k.primary, 0.12));
        // Under the pointer or with keyboard focus the second layer adds to the first: 12 % and 10
        // % together cover about 21 %.
        if (controlState().interacting() || hasKeyboardFocus())
            p.fillPath(circle, MobileKitStyle::withOpacity(k.primary, 0.10));
        MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("edit"), 18, k.primary);
    }
};

} // namespace

MobileDocRepoInfo::MobileDocRepoInfo(const cloud_client::DuvuZirRepository &repo, const QStringList &tags,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileDocRepoInfo"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    // A missing title and an empty one are treated alike, and both show the untitled text.
    const QString title = repo.title.value_or(QString());
    auto *titleText = new MobileText(title.isEmpty() ? T::kUntitledRepo : title,
                                     MobileKitStyle::font(20, QFont::DemiBold), &MobileKitStyle::onSurface, 2);
    titleText->setObjectName(QStringLiteral("repoTitle"));
    header->addWidget(titleText, 1);
    // Created without a parent: it becomes a child of this block when the header joins the column
    // below.
    _edit = new RoundEditButton;
    connect(_edit, &QAbstractButton::clicked, this, &MobileDocRepoInfo::editRequested);
    header->addWidget(_edit, 0, Qt::AlignTop);
    column->addLayout(header);

    const QString description = repo.description.value_or(QString());
    // Without a description no widget is added, so the column has no empty line or extra spacing
    // there.
    if (!description.isEmpty()) {
        auto *about = new MobileText(description, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant, 3);
        about->setObjectName(QStringLiteral("repoDescription"));
        about->setLineHeight(1.4);
        column->addWidget(about);
    }

    if (!tags.isEmpty()) {
        auto *strip = new QWidget;
        strip->setObjectName(QStringLiteral("repoTags"));
        auto *wrap = new WrapLayout(strip, 6);
        for (const QString &tag : tags) {
            auto *chip = new MobileDocPillChip(tag);
            // The tag is captured by value, because the list it comes from belongs to the caller
            // and may be gone when the pill is tapped.
            connect(chip, &QAbstractButton::clicked, this, [this, tag] { Q_EMIT tagTapped(tag); });
            wrap->addWidget(chip);
            _chips << chip;
        }
        column->addWidget(strip);
    }

    const QString author = repo.author.value_or(QString());
    // The time is only read when the record has one; otherwise the empty string stands for no
    // time.
    const QString time = repo.createTime
                             ? ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(repo.createTime->ms()))
                             : QString();
    // One of the two is enough for the row. With neither, _meta stays null, so users of metaRow()
    // have to check it.
    if (!author.isEmpty() || !time.isEmpty()) {
        _meta = new MobileDocMetaRow(author, time);
        _meta->setObjectName(QStringLiteral("repoMeta"));
        connect(_meta, &QAbstractButton::clicked, this, &MobileDocRepoInfo::dateTapped);
        column->addWidget(_meta);
    }
}

void MobileDocRepoInfo::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.fillRect(rect(), k.surface);
    // The lowest pixel row is a dividing line, painted after the surface because the fill would
    // cover it.
    p.fillRect(QRect(0, height() - 1, width(), 1), k.outlineVariant);
}

} // namespace tavrio
