/*
 * Checks the date and time formatting calls against fixed expected strings: the pictures of
 * several locales, explicit pictures and flags, buffer failures, and the user's own formats under
 * an injected clock. The Date and Time helpers wrap the two calls and check the returned count, so
 * most tests compare only text. A null time means "now", which is why the last test replaces the
 * wall clock.
 */
#include <win/errors.h>
#include <win/locale.h>
#include <win/timing.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const SYSTEMTIME kMorning{2026, 3, 2, 9, 7, 5, 4, 0};      // Tuesday 9 March 2026, 07:05:04
// The third field is the weekday, counted from Sunday as 0, so 4 is Thursday; the day of the month
// follows it.
const SYSTEMTIME kEvening{2026, 12, 4, 17, 23, 41, 9, 0};  // Thursday 17 December 2026, 23:41:09

std::string Date(LCID locale, DWORD flags, const SYSTEMTIME* t, const char* format = nullptr) {
  char out[128] = {};
  // The count includes the terminating null. A call that fails and leaves the zeroed buffer alone
  // returns 0 against an expected 1, so the failure is reported here.
  const int n = GetDateFormatA(locale, flags, t, format, out, sizeof out);
  EXPECT_EQ(n, static_cast<int>(std::strlen(out)) + 1);
  return out;
}

std::string Time(LCID locale, DWORD flags, const SYSTEMTIME* t, const char* format = nullptr) {
  char out[128] = {};
  const int n = GetTimeFormatA(locale, flags, t, format, out, sizeof out);
  EXPECT_EQ(n, static_cast<int>(std::strlen(out)) + 1);
  return out;
}

struct LocaleCase {
  LCID locale;
  const char* date;
  const char* time_morning;
  const char* time_evening;
};

TEST(DateTimeFormat, ShortDateAndTimeByLocale) {
  // The morning hour has one digit, which shows whether a locale pads it (07 or 7); the evening
  // hour shows 12 or 24 hour time.
  const LocaleCase cases[] = {
      {0x0409, "3/9/2026", "7:05:04 AM", "11:41:09 PM"}, {0x0809, "09/03/2026", "07:05:04", "23:41:09"},
      {0x0411, "2026/03/09", "7:05:04", "23:41:09"},     {0x0407, "09.03.2026", "07:05:04", "23:41:09"},
      {0x0c0a, "09/03/2026", "7:05:04", "23:41:09"},     {0x0804, "2026/3/9", "7:05:04", "23:41:09"},
      {0x0999, "3/9/2026", "7:05:04 AM", "11:41:09 PM"},  // unknown: en-US
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(Date(c.locale, DATE_SHORTDATE, &kMorning), c.date);
    EXPECT_EQ(Time(c.locale, LOCALE_NOUSEROVERRIDE, &kMorning), c.time_morning);
    EXPECT_EQ(Time(c.locale, 0, &kEvening), c.time_evening);
  }
}

TEST(DateTimeFormat, PicturesFlagsAndBuffers) {
  // Inside quotes a doubled quote stands for one quote, so 'd''' yields d' and its d is not taken
  // as a day.
  EXPECT_EQ(Date(0x0409, 0, &kEvening, "dddd, d MMM yy 'd'''"), "Thursday, 17 Dec 26 d'");
  EXPECT_EQ(Date(0x0409, DATE_LONGDATE, &kMorning), "Tuesday, March 9, 2026");
  EXPECT_EQ(Time(0x0409, 0, &kEvening, "hh 'h' mm t"), "11 h 41 P");
  EXPECT_EQ(Time(0x0409, TIME_NOSECONDS, &kEvening), "11:41 PM");
  EXPECT_EQ(Time(0x0409, TIME_FORCE24HOURFORMAT, &kEvening), "23:41:09");
  EXPECT_EQ(Time(0x0409, TIME_NOTIMEMARKER, &kMorning), "7:05:04");

  char small[4];
  // "3/9/2026" has 8 characters, plus the null makes 9.
  EXPECT_EQ(GetDateFormatA(0x0409, DATE_SHORTDATE, &kMorning, nullptr, nullptr, 0), 9) << "size asked";
  EXPECT_EQ(GetDateFormatA(0x0409, DATE_SHORTDATE, &kMorning, nullptr, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  SYSTEMTIME bad = kMorning;
  bad.wMonth = 13;
  EXPECT_EQ(GetDateFormatA(0x0409, DATE_SHORTDATE, &bad, nullptr, small, sizeof small), 0);
  // The result "9" would fit in the buffer, so the 0 comes from passing a picture together with a
  // format flag.
  EXPECT_EQ(GetDateFormatA(0x0409, DATE_SHORTDATE, &kMorning, "d", small, sizeof small), 0)
      << "picture and flag";
}

// The program asks for the user's short date and time of "now": the clock
// and the user's own formats are injected.
TEST(DateTimeFormat, NowWithTheInjectedClockAndTheUsersFormats) {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 17;
  tm.tm_hour = 23;
  tm.tm_min = 41;
  tm.tm_sec = 9;
  // Lets mktime work out daylight saving, so that the local time stays 23:41:09 in whatever zone
  // the test runs.
  tm.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  auto previous = winplat::SetWallClock([when] { return when; });
  winplat::SetUserDateTimeFormats("yyyy-MM-dd", "", "HH.mm");
  EXPECT_EQ(Date(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr), "2026-12-17");
  EXPECT_EQ(Time(LOCALE_USER_DEFAULT, 0, nullptr), "23.41");
  // LOCALE_NOUSEROVERRIDE takes the locale's own picture.
  const std::string locale_time = Time(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, nullptr);
  // kEvening is the same moment as the injected clock, so both calls must give the same text.
  EXPECT_EQ(locale_time, Time(GetUserDefaultLCID(), LOCALE_NOUSEROVERRIDE, &kEvening));
  EXPECT_NE(locale_time, "23.41");
  // Later tests must not see this test's formats or clock.
  winplat::SetUserDateTimeFormats("", "", "");
  winplat::SetWallClock(previous);
}

}  // namespace
