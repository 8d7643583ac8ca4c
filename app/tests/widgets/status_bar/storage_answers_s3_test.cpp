#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every read of a download against every answer, on a moto S3 server.
INSTANTIATE_TEST_SUITE_P(S3, StorageAnswersTest, ::testing::ValuesIn(answerCells("s3", CellPart::downloads)),
                         answerCellName);

} // namespace tavrio::test
