/*
 * Checks the strict JSON parser in two ways. A table of texts pins down what it accepts and
 * rejects, from UTF-8 and surrogate pairs to commas and cut-off input, and a separate test looks
 * into a parsed object for member order and decoded strings.
 */
#include "StrictJson.h"

#include <gtest/gtest.h>

namespace {

struct JsonCase {
    const char* name;
    std::string text;
    bool valid;
    friend void PrintTo(const JsonCase& c, std::ostream* out) { *out << c.name; }
};

class StrictJsonTest : public testing::TestWithParam<JsonCase> {};

// The runner target trusts this parser to tell valid output from broken.
TEST_P(StrictJsonTest, acceptsOnlyValidJson)
{
    std::string error;
    // The error text is only printed when the verdict differs from the expected one; its wording
    // is not checked.
    EXPECT_EQ(fuzz::ParseStrictJson(GetParam().text, error).has_value(), GetParam().valid) << error;
}

// In the R"(...)" texts the backslashes reach the parser, which must judge the escapes itself; in
// the plain literals the compiler has already turned \xC3 or \n into raw bytes. The overlong case,
// C0 AF, would spell '/' (2F) in two bytes, which UTF-8 forbids.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrictJsonTest,
    testing::Values(JsonCase{"report", R"({"a":"x\u00e4\"","b":[1,-2.5e3,true,false,null],"c":{}})", true},
                    JsonCase{"surrogatePair", R"(["\ud83d\ude00"])", true},
                    JsonCase{"rawUtf8", "[\"\xC3\xA4\xF0\x9F\x98\x80\"]", true},
                    JsonCase{"invalidUtf8", "[\"\xE4\"]", false},
                    JsonCase{"overlongUtf8", "[\"\xC0\xAF\"]", false},
                    JsonCase{"loneHighSurrogate", R"(["\ud83d"])", false},
                    JsonCase{"loneLowSurrogate", R"(["\ude00"])", false},
                    JsonCase{"rawControl", "[\"a\x01\"]", false},
                    JsonCase{"rawNewline", "[\"a\nb\"]", false},
                    JsonCase{"badEscape", R"(["\x41"])", false},
                    JsonCase{"trailingText", R"({"a":1}x)", false},
                    JsonCase{"trailingComma", R"([1,])", false},
                    JsonCase{"leadingZero", "[01]", false},
                    JsonCase{"cutOff", R"({"a":[1,2)", false},
                    JsonCase{"empty", "", false}),
    [](const testing::TestParamInfo<JsonCase>& info) { return std::string(info.param.name); });

TEST(StrictJson, keepsMembersInOrderAndDecodesStrings)
{
    std::string error;
    const auto json = fuzz::ParseStrictJson(R"({"file":"b\u00e4nd","Tape":["\t",""]})", error);
    // Must be an ASSERT: the lines below dereference json, which is empty when parsing failed.
    ASSERT_TRUE(json) << error;
    ASSERT_EQ(json->Keys.size(), 2u);
    EXPECT_EQ(json->Keys[0], "file");
    EXPECT_EQ(json->Member("file")->Text, "b\xC3\xA4nd");
    ASSERT_EQ(json->Member("Tape")->Items.size(), 2u);
    EXPECT_EQ(json->Member("Tape")->Items[0].Text, "\t");
}

} // namespace
