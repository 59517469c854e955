/*
 * Writes one small file after another to the path the reader uses and checks that only a string
 * under the right key comes back.
 */
#include "platform/bridge/QvFeatureMatrixUtil.h"

#include "core/testing/QvClientTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class QvFeatureMatrixUtilTest : public qvtest::RegistryTest {};

TEST_F(QvFeatureMatrixUtilTest, TheTestDialogIsAStringOfThePlainFile) {
    const char* none = nullptr;
    struct Case {
        const char* name;
        const char* file;  // null: no file
        const char* dialog;
    };
    const Case cases[] = {
        {"no file", none, ""},
        {"set", R"({"TestDialog": "QvDCTest"})", "QvDCTest"},
        {"no key", R"({"Other": "x"})", ""},
        {"number", R"({"TestDialog": 3})", ""},
        {"not an object", R"(["TestDialog"])", ""},
        {"broken", "{\"TestDialog\": ", ""},
    };
    const std::string path = eng::FileUtils::get()->getWritablePath() + QvFeatureMatrixUtil::kFileName;
    for (const Case& c : cases) {
        // Each case starts without a file, so "no file" cannot pick up one left behind earlier.
        std::remove(path.c_str());
        if (c.file != nullptr) {
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before getTestDialog opens the file.
            std::ofstream(path) << c.file;
        }
        EXPECT_EQ(c.dialog, QvFeatureMatrixUtil::getTestDialog()) << c.name;
    }
}

}  // namespace
