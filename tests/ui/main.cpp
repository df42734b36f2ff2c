#include <gtest/gtest.h>

#include <QApplication>

#include "ui/Translations.h"

// The tests need a QApplication, but test discovery lists them without a display: only then is
// there none.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    InstallPolishTranslations(application);
    return RUN_ALL_TESTS();
}
