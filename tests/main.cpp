#include <gtest/gtest.h>

#include "ajuda.h"
#include "base/precisio.h"

using namespace morvask::proves;

namespace {

// The temporary folders of a test go when it passes.
class Endreca : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& prova) override { endreca(!prova.result()->Failed()); }
};

}  // namespace

int main(int argc, char** argv) {
    fixarfpu();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new Endreca);
    return RUN_ALL_TESTS();
}
