#include "app/tests/view/mobile/fake_tab_filters.h"

#include "app/view/mobile/main/mobile_tabs.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio::test {

namespace {

// Index 0 is notes and 1 is documents. The QPointer turns null when its controller is destroyed,
// so a test gets null rather than a dangling pointer; a newly made controller replaces the old
// entry.
QPointer<FakeTabFilters> &slot(int index)
{
    static QPointer<FakeTabFilters> made[2];
    return made[index];
}

QWidget *listPage(ui_kit::MvcController *controller, const QString &name)
{
    // The cast is unchecked and holds because install pairs this page only with functions that
    // make a FakeTabFilters.
    auto *fake = static_cast<FakeTabFilters *>(controller);
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea;
    area->setObjectName(name + QStringLiteral("List"));
    area->setWidgetResizable(true);
    auto *inner = new QWidget;
    auto *rows = new QVBoxLayout(inner);
    for (int i = 0; i < 80; ++i)
        rows->addWidget(new QLabel(name + QString::number(i)));
    area->setWidget(inner);
    column->addWidget(area);
    fake->list = area;
    return page;
}

} // namespace

void FakeTabs::install()
{
    MobileTabs::install(MobileTabs::note,
                        {[] {
        auto *notes = new FakeTabFilters;
        notes->tags = {QStringLiteral("工作"), QStringLiteral("生活"), QStringLiteral("读书")};
        notes->all = QStringLiteral("12");
        notes->week = QStringLiteral("3");
        notes->days = {{QDate::currentDate(), 4}, {QDate::currentDate().addDays(-3), 2}};
        // Parented to the notes controller, so both go together. It stays out of showsTaskSubTab
        // until a test sets showTasks.
        notes->taskTab = new FakeTabFilters;
        notes->taskTab->setParent(notes);
        notes->taskTab->tags = {QStringLiteral("紧急")};
        notes->taskTab->week = QStringLiteral("7");
        notes->taskTab->today = QStringLiteral("2");
        notes->taskTab->todayTime = QStringLiteral("1h20m");
        slot(0) = notes;
        return notes;
                         },
                         [](ui_kit::MvcController *c) { return listPage(c, QStringLiteral("notesTab")); }});
    MobileTabs::install(MobileTabs::doc,
                        {[] {
        auto *docs = new FakeTabFilters;
        slot(1) = docs;
        return docs;
                         },
                         [](ui_kit::MvcController *c) { return listPage(c, QStringLiteral("docsTab")); }});
}

FakeTabFilters *FakeTabs::notes()
{
    return slot(0);
}

FakeTabFilters *FakeTabs::docs()
{
    return slot(1);
}

} // namespace tavrio::test
