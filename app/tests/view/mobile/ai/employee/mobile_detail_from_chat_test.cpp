#include "app/tests/view/mobile/ai/employee/mobile_employee_fixture.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_texts.h"
#include "app/view/mobile/ai/chat/popup/more_actions_sheet_view.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_detail_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <gtest/gtest.h>

namespace tavrio::test {

namespace texts = mobile_employee_texts;

namespace {

struct MobileRun
{
    MobileRun() { qputenv("TAVRIO_PLATFORM", "mobile"); }
    ~MobileRun() { qunsetenv("TAVRIO_PLATFORM"); }
};

class MobileDetailFromChatTest : public MobileEmployeeTest
{
protected:
    void SetUp() override
    {
        MobileEmployeeTest::SetUp();
        storeEmployee(a, kId, QStringLiteral("代码助手"), QStringLiteral("全栈开发工程师"));
    }
    MobileEmployeeDetailPage *detail() const { return pageAs<MobileEmployeeDetailPage>(); }
    mobile::MobileAiChatPage *chat() const { return pageAs<mobile::MobileAiChatPage>(); }
    QAbstractButton *sheetRow(const QString &name) const
    {
        for (QWidget *sheet : sheets())
            if (QAbstractButton *b = button(sheet, name))
                return b;
        return nullptr;
    }

    MobileRun mobile;
    const QString kId = QStringLiteral("e-1");
};

// 员工 → card → 发送消息 opens the chat; its ⋮ → 员工详情 is a page of the
// history above the chat: 发送消息 is off there (the chat is one step back),
// and 返回 leads to the chat again.
TEST_F(MobileDetailFromChatTest, TheDetailOpenedFromTheChatMenuLeadsBackToTheChat)
{
    go(texts::listRoute);
    go(texts::detailRoute + kId);
    ASSERT_TRUE(detail());
    ASSERT_TRUE(waitFor([&] { return detail()->isShowingContent() && detail()->sendButton()->isEnabled(); }));
    tap(detail()->sendButton());
    const QString chatKey = texts::chatRoute + kId;
    ASSERT_TRUE(waitFor([&] { return currentKey() == chatKey && chat(); }));

    tap(button(chat(), mobile::chat_texts::kMore));
    ASSERT_TRUE(waitFor([&] { return sheetRow(mobile::MoreActionsSheetView::kDetail) != nullptr; }));
    tap(sheetRow(mobile::MoreActionsSheetView::kDetail));
    ASSERT_TRUE(waitFor([&] { return currentKey() == texts::detailRoute + kId && detail() && sheets().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return detail()->isShowingContent(); }));
    const QList<PageItem> back = GlobalRouteHistoryService::instance().backList();
    ASSERT_FALSE(back.isEmpty());
    EXPECT_EQ(back.last().key, chatKey);
    EXPECT_TRUE(detail()->controller()->fromChat());
    png(QStringLiteral("mobile_employee_detail_from_chat"), false);

    // 发送消息 is off: a tap leaves the page and the history as they are.
    QAbstractButton *send = button(detail(), MobileEmployeeDetailPage::kSend);
    ASSERT_EQ(send, detail()->sendButton());
    EXPECT_FALSE(send->isEnabled());
    tap(send);
    EXPECT_EQ(currentKey(), texts::detailRoute + kId);
    EXPECT_EQ(GlobalRouteHistoryService::instance().backList().size(), back.size());

    tap(button(detail(), MobileTopBar::kBack));
    ASSERT_TRUE(waitFor([&] { return currentKey() == chatKey && chat(); }));
    EXPECT_EQ(GlobalRouteHistoryService::instance().backList().size(), back.size() - 1);
    // A second visit from the chat is the same single step above it.
    tap(button(chat(), mobile::chat_texts::kMore));
    ASSERT_TRUE(waitFor([&] { return sheetRow(mobile::MoreActionsSheetView::kDetail) != nullptr; }));
    tap(sheetRow(mobile::MoreActionsSheetView::kDetail));
    ASSERT_TRUE(waitFor([&] { return currentKey() == texts::detailRoute + kId && detail(); }));
    EXPECT_EQ(GlobalRouteHistoryService::instance().backList().size(), back.size());
    tap(button(detail(), MobileTopBar::kBack));
    ASSERT_TRUE(waitFor([&] { return currentKey() == chatKey && chat(); }));
    EXPECT_TRUE(waitFor([&] { return chat()->titleText() == QStringLiteral("代码助手"); }));
    png(QStringLiteral("mobile_chat_after_employee_detail"), false);
}

} // namespace
} // namespace tavrio::test
