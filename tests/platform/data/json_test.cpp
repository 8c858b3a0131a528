// The positioned JSON reader: where values were written, and where syntax errors are.
#include <gtest/gtest.h>

#include "platform/data/json.h"

namespace {

TEST(JsonTest, ValuesKnowTheirPositionAndPath) {
  const char* text =
      "// a comment\n"
      "{\n"
      "  \"objects\": [\n"
      "    {\"name\": \"A\", /* inline */ \"speed\": 2.5,},\n"
      "    {\"name\": \"门\", \"weird key\": -3},\n"
      "  ],\n"
      "}\n";
  dw::JsonNode root;
  dw::JsonSyntaxError e;
  ASSERT_TRUE(dw::ParseJson(text, root, e)) << e.line << ":" << e.column << " " << e.message;
  const dw::JsonNode& speed = *root.Find("objects")->items[0].Find("speed");
  EXPECT_EQ(speed.type, dw::JsonType::Float);
  EXPECT_DOUBLE_EQ(speed.number, 2.5);
  EXPECT_EQ(speed.line, 4u);
  EXPECT_EQ(speed.column, 41u);
  EXPECT_EQ(speed.keyColumn, 32u);
  EXPECT_EQ(speed.Path(), "objects[0].speed");
  const dw::JsonNode& weird = *root.Find("objects")->items[1].Find("weird key");
  EXPECT_EQ(weird.type, dw::JsonType::Int);
  EXPECT_EQ(weird.integer, -3);
  // Columns count characters, so the Chinese name is one column wide.
  EXPECT_EQ(weird.column, 32u);
  EXPECT_EQ(weird.Path(), "objects[1][\"weird key\"]");
  EXPECT_EQ(root.Path(), "$");
}

TEST(JsonTest, SyntaxErrorsPointAtTheFault) {
  struct Case {
    const char* text;
    uint32_t line, column;
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"", 1, 1, "$", "the file is empty"},
      {"{\"a\": 1 \"b\": 2}", 1, 9, "$", "expected ',' or '}'"},
      {"{\"a\": [1, 2}", 1, 12, "a", "expected ',' or ']'"},
      {"{\n  \"a\": \"open\n}", 2, 13, "a", "not closed before the end of the line"},
      {"{\"a\": 1, \"a\": 2}", 1, 10, "$", "the key \"a\" is written twice"},
      {"{\"a\": 'x'}", 1, 7, "a", "double quotes"},
      {"{\"a\": 01}", 1, 7, "a", "leading zeros"},
      {"{\"a\": tru}", 1, 7, "a", "unexpected character 't'"},
      {"{\"a\": 1} 2", 1, 10, "$", "unexpected text after the end"},
      {"/* never closed", 1, 1, "$", "comment */ is not closed"},
      {"{\"a\": \"\\q\"}", 1, 10, "a", "unknown escape"},
      {"{\"a\": 1e999}", 1, 7, "a", "out of range"},
      {"{\"a\": {\"b\": [true,", 1, 19, "a.b", "ends inside an array"},
  };
  for (const Case& c : cases) {
    dw::JsonNode root;
    dw::JsonSyntaxError e;
    EXPECT_FALSE(dw::ParseJson(c.text, root, e)) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_EQ(e.column, c.column) << c.text;
    EXPECT_EQ(e.path, c.path) << c.text;
    EXPECT_NE(e.message.find(c.message), std::string::npos) << c.text << " -> " << e.message;
  }
}

TEST(JsonTest, DeepNestingIsRefusedNotACrash) {
  std::string text(100000, '[');
  dw::JsonNode root;
  dw::JsonSyntaxError e;
  EXPECT_FALSE(dw::ParseJson(text, root, e));
  EXPECT_NE(e.message.find("nested too deeply"), std::string::npos);
}

TEST(JsonTest, WrittenTextReadsBackTheSame) {
  dw::JsonNode doc = dw::JsonObject();
  dw::JsonNode arr = dw::JsonArray();
  arr.items.push_back(dw::JsonFloat(0.1));
  arr.items.push_back(dw::JsonFloat(2.0));
  arr.items.push_back(dw::JsonInt(-7));
  dw::JsonSet(doc, "values", std::move(arr));
  dw::JsonSet(doc, "text", dw::JsonString("line\n\"quoted\" \\ 门"));
  dw::JsonSet(doc, "none", dw::JsonNull());
  std::string text = dw::WriteJson(doc);
  dw::JsonNode back;
  dw::JsonSyntaxError e;
  ASSERT_TRUE(dw::ParseJson(text, back, e)) << text;
  EXPECT_EQ(dw::WriteJson(back), text);
  EXPECT_EQ(back.Find("values")->items[1].type, dw::JsonType::Float);
  EXPECT_EQ(back.Find("text")->text, "line\n\"quoted\" \\ 门");
}

}  // namespace
