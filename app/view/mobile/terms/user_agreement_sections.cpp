/*
 * Supplies the agreement as heading and body pairs, built afresh on each call and returned by
 * value.
 */
#include "app/view/mobile/terms/user_agreement_sections.h"

namespace tavrio {

QList<MobileLegalDocument::Section> userAgreementSections()
{
    // The numbers are plain text inside the headings, so adding, removing or moving a section
    // means renumbering the later ones by hand. A bulleted body is one string whose lines are
    // parted by "\n". Neighbouring literals are joined with nothing between them, so a source line
    // that ends without "\n", as in section 7, runs straight on into the next.
    return {
        {QStringLiteral("1. 接受条款"),
         QStringLiteral("使用 Tavrio 即表示您同意接受本协议的全部条款。如果您不同意这些条款，请不要使用我们的服务。")},
        {QStringLiteral("2. 服务描述"),
         QStringLiteral("Tavrio 是一款笔记和任务管理应用，提供数据同步和备份功能。我们保留随时修改或终止服务的权利。")},
        {QStringLiteral("3. 用户账户"), QStringLiteral("您需要：\n"
                                                       "• 妥善保管您的账户信息，并对其保密\n"
                                                       "• 及时更新您的账户信息\n"
                                                       "• 对您账户下的所有活动负责")},
        {QStringLiteral("4. 使用规范"), QStringLiteral("您同意不会：\n"
                                                       "• 以任何违法的方式使用本服务\n"
                                                       "• 干扰或破坏服务的正常运行\n"
                                                       "• 尝试未经授权地访问系统或数据\n"
                                                       "• 复制、修改或分发服务的内容")},
        {QStringLiteral("5. 知识产权"),
         QStringLiteral("Tavrio 的全部内容，包括软件、设计、文字、图形和标识，均受知识产权法律保护。")},
        {QStringLiteral("6. 免责声明"),
         QStringLiteral(
             "本服务按现状提供，我们不保证服务不会中断、没有错误或完全安全。您使用本服务的风险由您自行承担。")},
        {QStringLiteral("7. 责任限制"), QStringLiteral("在法律允许的最大范围内，我们不对因使用或无法使用本服务而产生的"
                                                       "任何直接、间接、附带或后果性损害承担责任。")},
        {QStringLiteral("8. 协议修改"),
         QStringLiteral(
             "我们可能随时修改本协议。修改后的协议将在应用内发布，您继续使用本服务即表示接受修改后的协议。")},
        {QStringLiteral("9. 联系我们"),
         QStringLiteral("如果您对本协议有任何疑问，请通过应用内的反馈功能或电子邮件与我们联系。")},
    };
}

} // namespace tavrio
