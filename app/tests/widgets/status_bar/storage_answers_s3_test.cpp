#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every object B reads of A against every answer, on a moto S3 server.
INSTANTIATE_TEST_SUITE_P(S3, StorageAnswersTest, ::testing::ValuesIn(answerCells("s3")), answerCellName);

} // namespace tavrio::test
