#include <gtest/gtest.h>

#include "platform/basic_format.h"
#include "platform/cp850.h"
#include "platform/screen.h"
#include "platform/scripted_backend.h"

namespace lv {
namespace {

TEST(ScreenModel, PrintingIntoColumn80WrapsAtOnceAndSwallowsTheNextLineEnd) {
  Screen s;
  screen_locate(s, 5, 79);
  screen_print(s, "ab");
  EXPECT_EQ(s.row, 6);
  EXPECT_EQ(s.col, 1);
  screen_newline(s);
  EXPECT_EQ(s.row, 6) << "a line end right after a wrap adds no empty row";
  screen_newline(s);
  EXPECT_EQ(s.row, 7);
}

TEST(ScreenModel, LineEndOnTheWindowsLastRowScrollsOnlyTheWindow) {
  Screen s;
  screen_view_print(s, 8, 14);
  screen_locate(s, 8, 1);
  screen_print(s, "top");
  screen_locate(s, 14, 1);
  screen_print(s, "bottom");
  cell_at(s, 15, 1).ch = 'X';
  screen_newline(s);
  EXPECT_EQ(s.row, 14);
  EXPECT_EQ(screen_row_bytes(s, 13).substr(0, 6), "bottom");
  EXPECT_EQ(screen_row_bytes(s, 14).substr(0, 6), "      ");
  EXPECT_EQ(cell_at(s, 15, 1).ch, 'X') << "rows below the window stay";
  EXPECT_EQ(screen_row_bytes(s, 7).substr(0, 3), "   ");
}

TEST(ScreenModel, WrapOnTheLastWindowRowScrolls) {
  Screen s;
  screen_locate(s, 24, 80);
  screen_print(s, "z");
  EXPECT_EQ(s.row, 24);
  EXPECT_EQ(cell_at(s, 23, 80).ch, 'z');
}

TEST(ScreenModel, Row25NeverScrolls) {
  Screen s;
  screen_locate(s, 1, 1);
  screen_print(s, "keep");
  screen_locate(s, 25, 75);
  screen_print(s, "abcdef");
  screen_newline(s);
  EXPECT_EQ(screen_row_bytes(s, 1).substr(0, 4), "keep");
  EXPECT_EQ(s.row, 25);
}

TEST(ScreenModel, ClsClearsTheWindowInTheBackground) {
  Screen s;
  screen_color(s, 15, 1);
  screen_view_print(s, 3, 20);
  screen_cls(s);
  EXPECT_EQ(cell_at(s, 3, 1).attr, 0x1F);
  EXPECT_EQ(cell_at(s, 2, 1).attr, 0x07);
  EXPECT_EQ(s.row, 3);
}

TEST(Cp850, RoundTripsEveryCode) {
  for (int b = 1; b < 256; ++b) {
    if (b == 20 || b == 21) continue;  // ¶ and § also stand at 244 and 245
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp850::from_utf8(cp850::to_utf8(one)), one) << "code " << b;
  }
  EXPECT_EQ(cp850::from_utf8("é"), std::string(1, static_cast<char>(130)));
  EXPECT_EQ(cp850::to_utf8(std::string(1, static_cast<char>(4))), "♦");
  EXPECT_EQ(cp850::to_utf8(std::string(1, static_cast<char>(21))), "§");
  EXPECT_EQ(cp850::from_utf8("§"), std::string(1, static_cast<char>(245)));
}

TEST(BasicFormat, NumbersPrintAsBasicDoes) {
  const struct {
    double v;
    const char* printed;
  } cases[] = {{9, " 9"}, {80, " 80"},     {-3, "-3"},     {0.5, " .5"},         {7.6, " 7.6"},
               {0, " 0"}, {7200, " 7200"}, {0.05, " .05"}, {1234567, " 1234567"}};
  for (const auto& c : cases) EXPECT_EQ(basic_number(c.v), c.printed) << c.v;
  EXPECT_EQ(basic_number_bare(12), "12");
}

// The scripted console: an event arrives only once the program waits after the
// previous one was taken, a timed one can land in a pause, and a program left
// waiting when the script has run out ends the test.
TEST(ScriptedBackend, EventsArriveOnlyWhenWaitedFor) {
  ScriptedBackend sb;
  Console con(sb);
  sb.key('a').key('b').at(50).key('c').key('d');
  con.flush_input();  // nothing waited for yet: the script stays whole
  auto e = con.wait_event(-1);
  ASSERT_TRUE(e && e->is_key());
  EXPECT_EQ(e->key.code, 'a');
  con.flush_input();  // 'b' has not been waited for
  e = con.wait_event(-1);
  ASSERT_TRUE(e && e->is_key());
  EXPECT_EQ(e->key.code, 'b');
  con.idle_until(60);  // 'c' arrives during the pause...
  con.flush_input();   // ...and goes with the type-ahead
  e = con.wait_event(-1);
  ASSERT_TRUE(e && e->is_key());
  EXPECT_EQ(e->key.code, 'd');
  EXPECT_DOUBLE_EQ(con.now_s(), 60);
}

TEST(ScriptedBackend, AProgramLeftWaitingEndsTheTest) {
  ScriptedBackend sb;
  Console con(sb);
  EXPECT_THROW(con.wait_event(-1), ScriptExhausted);
  EXPECT_THROW(for (double t = 1;; t += 1)(void) con.wait_event(t), ScriptExhausted);
  ScriptedBackend pauses;
  Console paused(pauses);
  EXPECT_THROW(for (double t = 1;; t += 1) paused.idle_until(t), ScriptExhausted);
}

// A mouse reset forgets a click already received, even one not yet handed out.
TEST(ScriptedBackend, DiscardingClicksForgetsThoseAlreadyReceived) {
  ScriptedBackend sb;
  Console con(sb);
  con.mouse().present = true;
  sb.at(1).key('a').at(1).click(3, 4).key('b');
  auto e = con.wait_event(-1);
  ASSERT_TRUE(e && e->is_key());
  con.discard_clicks();
  e = con.wait_event(-1);
  ASSERT_TRUE(e && e->is_key()) << "the click came through the reset";
  EXPECT_EQ(e->key.code, 'b');
}

}  // namespace
}  // namespace lv
