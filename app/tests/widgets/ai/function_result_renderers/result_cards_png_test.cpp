/*
 * Paints the result cards family by family in both brightnesses and saves one picture per family
 * to the gallery for people to look at. The sheets pair tool names with sample JSON results, and
 * the test turns each pair into a card stacked on a page 460 wide. It asserts only that a picture
 * was painted and saved, so the looks themselves are not compared with anything.
 */
#include "app/tests/widgets/ai/function_result_renderers/result_model_dump.h"
#include "app/tests/widgets/desk/desk_theme.h"
#include "app/widgets/ai/function_result_renderers/function_result_card.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>
#include <vector>

namespace tavrio {
namespace {

struct Sheet
{
    const char *name;
    // These are borrowed pointers, so the text behind them has to outlive the sheet.
    std::vector<std::pair<const char *, const char *>> cards; // tool, result
};

// Builds 14 lines of listing, enough to show the card's long-output form. One arg() call fills
// both %1 places with the same two-digit number.
const QString kLongOutput = [] {
    QStringList lines;
    for (int i = 1; i <= 14; ++i)
        lines << QStringLiteral("drwxr-xr-x  2 user user 4096 Dec 17 23:%1 dir%1").arg(i, 2, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}();

std::vector<Sheet> sheets()
{
    // Static because the shell_long sheet keeps only its c_str(). A plain local would be destroyed
    // when sheets() returns, leaving that pointer dangling.
    static const std::string longCommand =
        base::Json{{"command", "find . -name '*.cpp' \\\n  -not -path './build/*' \\\n  -newer CMakeLists.txt \\\n"
                               "  -exec grep -l TODO {} +"},
                   {"exitCode", 0},
                   {"stdout", base::toStd(kLongOutput)},
                   {"stderr", "find: './lost+found': Permission denied"}}
            .dump();
    return {
        {"notes",
         {{"create_note", R"({"noteId":"n1","title":"周一例会纪要"})"},
          {"search_notes",
           R"({"keyword":"会议","tags":["工作","周报"],"notes":[{"noteId":"n1","title":"周一例会纪要"},{"title":"草稿"}]})"}}},
        {"tasks",
         {{"update_task_item", R"({"taskId":"t1","taskItemId":"i1","title":"整理接口文档"})"},
          {"search_tasks",
           R"({"keyword":"发布","tasks":[{"taskId":"t1","name":"发布 1.2 版","status":"completed","description":"打包并上传安装包"},{"taskId":"t2","name":"回归测试"}]})"}}},
        {"documents",
         {{"create_doc_repository", R"({"repositoryId":"r1","title":"产品文档"})"},
          {"search_docs",
           R"({"keyword":"接口","docs":[{"documentId":"d1","groupId":"g1","title":"接口约定","preview":"所有接口返回统一的信封：functionName、isSuccess、data 与 error。"}]})"}}},
        {"navigation",
         {{"navigate_to", R"({"page":"任务"})"},
          {"get_project_skills", R"({"skills":[{"title":"代码评审"},{"title":"写周报"},{}]})"},
          {"get_project_skill_detail",
           R"({"title":"代码评审","description":"按团队规范检查改动，指出风险与遗漏。","type":"agent"})"}}},
        {"files",
         {{"read_file", R"({"path":"/home/user/notes/todo.md","size":2048})"},
          {"list_files",
           R"({"path":"/home/user/project","count":3,"directories":1,"files":2,"items":[{"name":"src","type":"directory"},{"name":"README.md","type":"file"},{"name":"CMakeLists.txt","type":"file"}]})"},
          {"file_exists", R"({"exists":false,"path":"/home/user/missing.txt"})"},
          {"grep",
           R"({"pattern":"TODO","path":"/home/user/projects/tavrio/app/widgets/ai/function_result_renderers","matches":[{"file":"card.cpp","line":"// TODO: keep the header on one line"},{"file":"model.h","line":"// TODO"}]})"}}},
        {"shell_short",
         {{"bash", R"({"command":"ls -la","exitCode":0,"stdout":"total 8\nREADME.md","stderr":""})"},
          {"bash", R"({"command":"make","exitCode":2,"stderr":"make: *** No rule to make target."})"}}},
        {"shell_long", {{"bash", longCommand.c_str()}}},
    };
}

class ResultCardsPng : public testing::TestWithParam<bool>
{
};

TEST_P(ResultCardsPng, EveryFamilyPaintsItsCards)
{
    const bool dark = GetParam();
    // Declared before the pages, so the brightness holds until each of them has been destroyed.
    test::ScopedBrightness brightness(dark);
    for (const Sheet &sheet : sheets()) {
        QWidget page;
        page.setAutoFillBackground(true);
        // The page owns the layout and the cards, so they all go when it leaves scope at the end
        // of the loop body.
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        for (const auto &[tool, result] : sheet.cards)
            column->addWidget(new FunctionResultCard(test::resultMessage(QString::fromUtf8(tool), result), &page));
        page.resize(460, page.sizeHint().height());
        page.show();
        // The height is worked out again once the page is shown, because wrapped text makes it
        // depend on the width of 460. heightForWidth gives -1 for a layout without such a
        // dependency, and then the size hint is used.
        page.resize(460, page.heightForWidth(460) > 0 ? page.heightForWidth(460) : page.sizeHint().height());
        // The suffix keeps the dark and light runs from overwriting each other's picture.
        const QString name = QStringLiteral("result_cards_") + QString::fromUtf8(sheet.name)
                             + QString::fromUtf8(test::ScopedBrightness::suffix(dark));
        // Checked from the grab, not read back: the gallery is shared by every
        // run on the machine, and another run may be writing the same file.
        const QImage picture = page.grab().toImage();
        EXPECT_FALSE(picture.isNull()) << sheet.name;
        // A failed save ends the run for this brightness, while an empty picture lets the
        // remaining steps go on.
        ASSERT_TRUE(picture.save(ui_kit::test::galleryPath(name))) << sheet.name;
    }
}

// Names the two runs Dark and Light in the test output in place of bare indexes.
INSTANTIATE_TEST_SUITE_P(Brightness, ResultCardsPng, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace tavrio
