// The query tool's JSON writer: escaping, Latin-1 decoding and the placing of commas.
#include "json_writer.h"

#include <stdlib.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "tool_test_support.h"

namespace {

std::string Quoted(std::string_view latin1) {
    std::string out;
    AppendJsonString(out, latin1);
    return out;
}

TEST(JsonStringTest, EscapesAndDecodesLatin1) {
    const struct {
        // The inputs are std::string rather than C strings so that the NUL case, built with an
        // explicit length of 5, keeps the 'x' after its zero byte.
        std::string in;
        std::string out;
    } cases[] = {
        {"", "\"\""},
        {"Cafe", "\"Cafe\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"tab\there\nline\r", "\"tab\\there\\nline\\r\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"caf\xe9", "\"caf\xc3\xa9\""},                    // e acute
        {"\x80\xa0\xff", "\"\xc2\x80\xc2\xa0\xc3\xbf\""},  // the edges of the upper half
        {"M\xfcnchen 100%", "\"M\xc3\xbcnchen 100%\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Quoted(c.in), c.out) << c.in;
}

// The writer places every comma and colon itself. A value after Key follows a colon, and each key
// or value after the first in a container gets a comma, including a container opened right after
// another one closed (the {} after the first object). Number writes three decimals, so 1.5 appears
// as 1.500.
TEST(JsonWriterTest, PlacesCommasAndColons) {
    std::string out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("n").Int(-3);
    json.Key("list").BeginArray();
    json.BeginObject().Key("a").String("x").Key("b").Bool(true).EndObject();
    json.BeginObject().EndObject();
    json.Int(7);
    json.EndArray();
    json.Key("ms").Number(1.5);
    json.Key("empty").BeginArray().EndArray();
    json.EndObject();
    EXPECT_EQ(out, R"({"n":-3,"list":[{"a":"x","b":true},{},7],"ms":1.500,"empty":[]})");
}

// Formatting in the C library follows LC_NUMERIC, so the test runs Number under a decimal-comma
// locale. A comma in the output would also split one number into two array elements.
TEST(JsonWriterTest, NumbersAreJsonWhateverTheLocale) {
    const std::string& dir = DecimalCommaLocaleDir();
    ASSERT_FALSE(dir.empty()) << "localedef could not make de_DE.UTF-8 (Debian package locales)";
    ::setenv("LOCPATH", dir.c_str(), 1);
    // The name is copied into a std::string because the buffer setlocale returns may be
    // overwritten by the next setlocale call.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Without this probe, a locale that loaded but still writes points would let the test pass
    // without proving anything.
    EXPECT_STREQ(probe, "0,5") << "the locale must write decimal commas for this test to mean anything";

    std::string out;
    JsonWriter json(out);
    json.BeginArray();
    for (const double value : {0.205, 1234.5, -2.25, 0.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        json.Number(value);
    }
    json.EndArray();
    // The locale is restored before anything is compared, so later tests in the process format
    // numbers as before.
    std::setlocale(LC_NUMERIC, before.c_str());
    ::unsetenv("LOCPATH");
    // JSON has no NaN or infinity: they become null.
    EXPECT_EQ(out, "[0.205,1234.500,-2.250,0.000,null,null]");
    // The strict validator would reject a decimal comma, as in {"a":0,205}.
    EXPECT_TRUE(IsValidJson(out));
}

// The invalid list covers a trailing comma, a leading zero, "1." and ".5", a missing separator, an
// unquoted key, a raw tab inside a string, a cut-off literal, an extra closing bracket and an
// unknown escape.
TEST(JsonCheckTest, TellsValidFromInvalid) {
    for (const char* valid :
         {"{}", "[]", "0", "-0.5e+3", "\"a\\u00e9\"", R"({"a":[1,2,{"b":null}],"c":true})", " [ 1 , 2 ] "}) {
        EXPECT_TRUE(IsValidJson(valid)) << valid;
    }
    for (const char* invalid :
         {"", "{", "[1,]", "{\"a\":0,205}", "01", "1.", ".5", "[1 2]", "{a:1}", "\"\t\"", "nul", "[1]]", "\"\\x\""}) {
        EXPECT_FALSE(IsValidJson(invalid)) << invalid;
    }
}

}  // namespace
