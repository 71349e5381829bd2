#include "Foundation/Uuid.h"

#include <gtest/gtest.h>

#include <cctype>

namespace norvale {
namespace {

TEST(Uuid, NewOnesAreWrittenInUpperCaseCanonicalForm) {
    auto text = Uuid::random().text();
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(text[i], '-');
        } else {
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[i])) && !std::islower(static_cast<unsigned char>(text[i])));
        }
    }
    EXPECT_EQ(text[14], '4');  // version 4: random
    EXPECT_NE(Uuid::random(), Uuid::random());
}

TEST(Uuid, LowerCaseTextReadsAsTheSameUuid) {
    auto upper = Uuid::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    auto lower = Uuid::parse("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(lower->text(), "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
}

class InvalidUuidTest : public testing::TestWithParam<std::string> {};

TEST_P(InvalidUuidTest, IsNone) {
    EXPECT_FALSE(Uuid::parse(GetParam())) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidUuidTest,
                         testing::Values("", "not-a-uuid", "3F2504E04F8941D39A0C0305E82C3301",
                                         "{3F2504E0-4F89-41D3-9A0C-0305E82C3301}",
                                         "3F2504E0-4F89-41D3-9A0C-0305E82C330G",
                                         "3F2504E0-4F89-41D3-9A0C-0305E82C3301 ",
                                         std::string("3F2504E0-4F89-41D3-9A0C-0305E82C330\0", 36)));

}  // namespace
}  // namespace norvale
