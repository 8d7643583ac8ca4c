#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every object A sends refused as a full, forbidding, failing or cut storage refuses it.
INSTANTIATE_TEST_SUITE_P(WebDav, StorageSendsTest, ::testing::ValuesIn(sendCells("webdav")), sendCellName);

INSTANTIATE_TEST_SUITE_P(WebDav, DeviceRecordSendTest,
                         ::testing::Values(SendCell{"webdav", SentObject::deviceInfo, SendAnswer::full}),
                         [](const auto &) { return std::string("Full507"); });

} // namespace tavrio::test
