// The request scanner and the reply-text escaping.

#include <gtest/gtest.h>

#include <string>

#include "RequestScan.h"

// The first matching key wins at any depth, so "id" in an "args" object gives 3 before the outer
// 9. Strings lose their quotes but keep their escapes. An unclosed string still yields abc, while
// an unclosed object yields nothing.
TEST(RequestScan, MembersCutOutAsWritten) {
  struct Case {
    const char* text;
    const char* key;
    const char* result;
  } cases[] = {
      {"{\"id\":7,\"method\":\"doc.list\"}", "id", "7"},
      {"{\"id\":7,\"method\":\"doc.list\"}", "method", "doc.list"},
      {"{\"method\":\"doc.new\",\"args\":{\"name\":\"A\",\"tags\":[1,{\"x\":2}]}}", "args",
       "{\"name\":\"A\",\"tags\":[1,{\"x\":2}]}"},
      {"{\"args\":{\"s\":\"}\",\"n\":1}}", "args", "{\"s\":\"}\",\"n\":1}"},
      {"{\"id\" :  true , \"method\":\"m\"}", "id", "true"},
      {"{\"method\":\"m\"}", "id", ""},
      {"{\"args\":{\"id\":3},\"id\":9}", "id", "3"},
      {"{\"args\":{\"a\":[1,2}", "args", ""},
      {"{\"method\":\"abc", "method", "abc"},
      {"{\"s\":\"a\\tb\"}", "s", "a\\tb"},
      {"{\"s\":\"\"}", "s", ""},
      {"{\"s\":}", "s", ""},
      {"{\"s\":   ", "s", ""},
      {"{\"s\" 5}", "s", ""},
      {"{\"e\":\"a\\\"b\"}", "e", "a\\\"b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scan_json_member(c.text, c.key), c.result) << c.text << " / " << c.key;
  }
}

TEST(RequestScan, EscapingForReplyTexts) {
  EXPECT_EQ(escape_json_text("a\"b\\c"), "a\\\"b\\\\c");
  EXPECT_EQ(escape_json_text("l\nr\rt\t"), "l\\nr\\rt\\t");
  EXPECT_EQ(escape_json_text(std::string("\x01\x1f\x7f\xc3\xa9", 5)), "\\u0001\\u001f\x7f\xc3\xa9");
  // The explicit length puts the zero byte inside the string, which shows that the output ends
  // there.
  EXPECT_EQ(escape_json_text(std::string("ab\0cd", 5)), "ab");
  // A message cut out of engine output keeps its escapes and is escaped once more.
  const std::string message = scan_json_member("{\"error\":\"a\\\"b\"}", "error");
  // The backslash and the quote are each escaped, so a\"b becomes a\\\"b.
  EXPECT_EQ(escape_json_text(message), "a\\\\\\\"b");
}
