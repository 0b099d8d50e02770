#include <gtest/gtest.h>

#include "base/precisio.h"

int main(int argc, char** argv) {
    fixarfpu();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
