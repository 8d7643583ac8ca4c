#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every object A sends refused as a full, forbidding, failing or cut storage refuses it.
INSTANTIATE_TEST_SUITE_P(S3, StorageSendsTest, ::testing::ValuesIn(sendCells("s3")), sendCellName);

INSTANTIATE_TEST_SUITE_P(S3, DeviceRecordSendTest,
                         ::testing::Values(SendCell{"s3", SentObject::deviceInfo, SendAnswer::full}),
                         [](const auto &) { return std::string("Full507"); });

} // namespace tavrio::test
