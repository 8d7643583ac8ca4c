/*
 * Builds and drives a list frame that shows one of three states. build() stacks the spinner, the
 * empty state and the list in the order of the State enum, because show() and shownState() use the
 * enum values directly as stack indices. The frame holds plain pointers to widgets that belong to
 * the host's widget tree, so a copy refers to the same widgets and is of no use once the host is
 * destroyed.
 */
#include "app/view/mobile/ai/employee/detail/mcp/mobile_tab_list_frame.h"

#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace {

MobileFilledButton *tonalButton(const QString &label)
{
    auto *button = new MobileFilledButton(label, &MobileKitStyle::secondaryContainer,
                                          &MobileKitStyle::onSecondaryContainer);
    button->setLeadingIcon(QStringLiteral("add"));
    button->setAccessibleName(label);
    return button;
}

class Divider final : public QWidget
{
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is looked up at paint time, so a repaint picks up the current style.
        QPainter(this).fillRect(rect(), MobileKitStyle::current().outlineVariant);
    }
};

} // namespace

MobileTabListFrame MobileTabListFrame::build(QWidget *host, const Texts &texts)
{
    MobileTabListFrame frame;
    frame.states = new QStackedWidget;
    auto *loadingBox = new QWidget;
    auto *spin = new QVBoxLayout(loadingBox);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    frame.states->addWidget(loadingBox);

    frame.emptyAdd = tonalButton(texts.emptyButton);
    frame.states->addWidget(new MobileEmptyState(texts.emptyIcon, texts.emptyTitle, texts.emptyText, frame.emptyAdd));

    auto *listBox = new QWidget;
    auto *column = new QVBoxLayout(listBox);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 0, 0);
    header->addWidget(
        new MobileText(texts.listTitle, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface), 1,
        Qt::AlignVCenter);
    frame.listAdd = tonalButton(texts.listButton);
    header->addWidget(frame.listAdd, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new Divider);
    auto *rowsBox = new QWidget;
    frame.rows = new QVBoxLayout(rowsBox);
    frame.rows->setContentsMargins(0, 0, 0, 8);
    frame.rows->setSpacing(8);
    // Added before a row exists, so append() can count on a last item to insert in front of; it
    // also keeps a short list at the top.
    frame.rows->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    rowsBox->setAutoFillBackground(false);
    scroll->setWidget(rowsBox);
    column->addWidget(scroll, 1);
    frame.states->addWidget(listBox);

    // A widget takes one layout, so the host must not have one yet.
    auto *outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame.states);
    return frame;
}

void MobileTabListFrame::show(bool isLoading, qsizetype count) const
{
    // Rows win over loading: (true, 3) shows the list, (true, 0) the spinner and (false, 0) the
    // empty state.
    states->setCurrentIndex(count > 0 ? list : isLoading ? loading : empty);
}

int MobileTabListFrame::shownState() const
{
    return states ? states->currentIndex() : -1;
}

void MobileTabListFrame::onAdd(QObject *context, const std::function<void()> &open) const
{
    // Connections add up, so calling this twice would run two handlers for one click.
    QObject::connect(emptyAdd, &QAbstractButton::clicked, context, open);
    QObject::connect(listAdd, &QAbstractButton::clicked, context, open);
}

void MobileTabListFrame::append(QWidget *row) const
{
    // With two rows and the stretch, count() is 3, so the new row goes in at index 2 and the
    // stretch moves to 3.
    rows->insertWidget(rows->count() - 1, row);
}

QAbstractButton *MobileTabListFrame::addButton() const
{
    // While the spinner shows, this gives the empty state's button.
    return shownState() == list ? listAdd : emptyAdd;
}

} // namespace tavrio::mobile
