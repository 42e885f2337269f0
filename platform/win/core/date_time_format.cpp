// GetDateFormatA and GetTimeFormatA: dates and times as text in a locale's
// pictures or the caller's.
#include <win/errors.h>
#include <win/locale.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include "copy_out.h"

namespace {

// One locale's date and time pictures, in the letters Expand understands, with its day-half
// markers; an empty marker makes a 't' field add nothing.
struct LocaleFormats {
  LANGID language;
  const char* short_date;
  const char* long_date;
  const char* time;
  const char* am;
  const char* pm;
};

// The first row doubles as the fallback in FormatsOf, so it must stay first.
constexpr LocaleFormats kFormats[] = {
    {0x0409, "M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm:ss tt", "AM", "PM"},
    {0x0809, "dd/MM/yyyy", "dd MMMM yyyy", "HH:mm:ss", "AM", "PM"},
    {0x0411, "yyyy/MM/dd", "yyyy'\xe5\xb9\xb4'M'\xe6\x9c\x88'd'\xe6\x97\xa5'", "H:mm:ss", "AM", "PM"},
    {0x0412, "yyyy-MM-dd", "yyyy-MM-dd", "H:mm:ss", "AM", "PM"},
    {0x0404, "yyyy/M/d", "yyyy/M/d", "H:mm:ss", "AM", "PM"},
    {0x0804, "yyyy/M/d", "yyyy/M/d", "H:mm:ss", "AM", "PM"},
    {0x0c04, "d/M/yyyy", "d/M/yyyy", "H:mm:ss", "AM", "PM"},
    {0x0c0a, "dd/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "H:mm:ss", "", ""},
    {0x040c, "dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm:ss", "", ""},
    {0x0407, "dd.MM.yyyy", "dddd, d. MMMM yyyy", "HH:mm:ss", "", ""},
    {0x0410, "dd/MM/yyyy", "dddd d MMMM yyyy", "HH:mm:ss", "", ""},
    {0x0416, "dd/MM/yyyy", "dddd, d' de 'MMMM' de 'yyyy", "HH:mm:ss", "", ""},
    {0x0413, "d-M-yyyy", "dddd d MMMM yyyy", "HH:mm:ss", "", ""},
    {0x0419, "dd.MM.yyyy", "d MMMM yyyy", "H:mm:ss", "", ""},
};

// The default ids are turned into the user's real locale before the search, as the table holds
// only concrete languages. The whole language id must match: 0x080c does not find the 0x040c row
// and gets the first one.
const LocaleFormats& FormatsOf(LCID locale) {
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT) locale = GetUserDefaultLCID();
  for (const LocaleFormats& f : kFormats) {
    if (f.language == LANGIDFROMLCID(locale)) return f;
  }
  return kFormats[0];
}

// Indexed by wMonth - 1, and kDays by wDayOfWeek with Sunday as 0. The names are the same for all
// locales in kFormats.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// The user's own pictures, guarded by the mutex; an empty string means none is set.
struct UserFormats {
  std::mutex mutex;
  std::string short_date, long_date, time;
};
UserFormats& User() {
  // Made on first use and never deleted, so it is still there for calls made while the process
  // shuts down.
  static auto* user = new UserFormats;
  return *user;
}

// The user's own picture when one is set and may be used, else the locale's.
std::string Picture(const char* locale_picture, std::string UserFormats::*field, LCID locale, DWORD flags) {
  // The user's locale counts whether it is named by the default id or by its actual number.
  const bool user_locale = locale == LOCALE_USER_DEFAULT || locale == GetUserDefaultLCID();
  if (user_locale && !(flags & LOCALE_NOUSEROVERRIDE)) {
    std::lock_guard lock(User().mutex);
    // The string is copied into the result before the lock is released, so a later change of the
    // pictures cannot touch it.
    if (!(User().*field).empty()) return User().*field;
  }
  return locale_picture;
}

// The width is a minimum, filled with zeros: 7 gives "7" at width 1 and "07" at width 2, while 12
// at width 1 stays "12".
std::string Number(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

// Expands a picture; letters outside `letters` and quoted text stand as they are.
std::string Expand(const std::string& picture, const SYSTEMTIME& t, const LocaleFormats& f, bool date,
                   DWORD flags) {
  std::string out;
  // Each pass takes one quoted piece or one run of the same character, and the run's length picks
  // the form: "dddd, d" is a day name, a comma, a blank and a day number.
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      const std::size_t end = picture.find('\'', i + 1);
      if (end == i + 1) {
        out += '\'';  // '' is a quote
      } else {
        out += picture.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      }
      // A quote that is never closed takes the rest of the picture and ends the loop.
      i = end == std::string::npos ? picture.size() : end + 1;
      continue;
    }
    std::size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    const int count = static_cast<int>(n);
    // Midnight and noon both become 12, and 13 becomes 1.
    const int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
    const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
    if (date && c == 'd') {
      // One or two letters give the number, three the first three letters of the name, more the
      // full name. The weekday is checked here because Valid does not look at it; a value above 6
      // adds nothing.
      if (count <= 2)
        out += Number(t.wDay, count);
      else if (t.wDayOfWeek < 7)
        out += count == 3 ? std::string(kDays[t.wDayOfWeek], 3) : kDays[t.wDayOfWeek];
    } else if (date && c == 'M') {
      if (count <= 2)
        out += Number(t.wMonth, count);
      else if (t.wMonth >= 1 && t.wMonth <= 12)
        out += count == 3 ? std::string(kMonths[t.wMonth - 1], 3) : kMonths[t.wMonth - 1];
    } else if (date && c == 'y') {
      // For 2005, "y" gives 5, "yy" gives 05, and "yyy" is treated like "yyyy".
      out += count <= 2 ? Number(t.wYear % 100, count) : Number(t.wYear, count == 3 ? 4 : count);
    } else if (date && c == 'g') {
      // No eras in these calendars.
    } else if (!date && (c == 'h' || c == 'H')) {
      out += Number(c == 'H' || force24 ? t.wHour : hour12, count >= 2 ? 2 : 1);
    } else if (!date && c == 'm') {
      out += Number(t.wMinute, count >= 2 ? 2 : 1);
    } else if (!date && c == 's') {
      out += Number(t.wSecond, count >= 2 ? 2 : 1);
    } else if (!date && c == 't') {
      // Either flag drops the marker, and the blanks already written before it go too: "h:mm:ss
      // tt" ends right after the seconds.
      if (!(flags & TIME_NOTIMEMARKER) && !force24) {
        const std::string marker = t.wHour < 12 ? f.am : f.pm;
        out += count == 1 ? marker.substr(0, 1) : marker;
      } else {
        while (!out.empty() && out.back() == ' ') out.pop_back();  // with its blank
      }
    } else {
      // Separators land here, and so do letters of the other kind, such as 'd' in a time picture.
      out.append(n, c);
    }
    i += n;
  }
  return out;
}

// Drops the seconds (and minutes) with their separators from a time picture.
std::string Shorten(const std::string& picture, DWORD flags) {
  if (!(flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS))) return picture;
  // When both flags are set, the one that also drops the minutes wins.
  const char cut = (flags & TIME_NOMINUTESORSECONDS) ? 'm' : 's';
  std::string out;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    // Without seconds, "h:mm:ss tt" has reached "h:mm:" here; the colon is taken back, both
    // letters are skipped and "h:mm tt" results. Without minutes, the colon after the hour goes
    // first and the one before the seconds goes on the next hit, leaving "h tt".
    if (picture[i] == cut || (cut == 'm' && picture[i] == 's')) {
      // Remove the separator written before this field.
      while (!out.empty() && out.back() != 'h' && out.back() != 'H' && out.back() != 'm' &&
             out.back() != ' ') {
        out.pop_back();
      }
      while (i + 1 < picture.size() && picture[i + 1] == picture[i]) ++i;
      continue;
    }
    out += picture[i];
  }
  return out;
}

// Checks only the half that will be shown, so a date call accepts any time fields and a time call
// any date fields.
bool Valid(const SYSTEMTIME& t, bool date) {
  if (date) return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31;
  return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

}  // namespace

namespace winplat {

// Replaces all three under one lock; passing an empty string returns that picture to the locale's
// own.
void SetUserDateTimeFormats(const std::string& short_date, const std::string& long_date,
                            const std::string& time) {
  std::lock_guard lock(User().mutex);
  User().short_date = short_date;
  User().long_date = long_date;
  User().time = time;
}

}  // namespace winplat

extern "C" int WINAPI GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format,
                                     LPSTR out, int size) {
  // A caller's picture excludes the flags that choose a stock one.
  if (size < 0 || (format && (flags & (DATE_SHORTDATE | DATE_LONGDATE)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SYSTEMTIME t{};
  if (date) {
    t = *date;
  } else {
    GetLocalTime(&t);
  }
  if (!Valid(t, true)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const LocaleFormats& f = FormatsOf(locale);
  // The caller's picture comes first, then the long date if asked for; with neither, the short
  // date is used.
  const std::string picture = format ? std::string(format)
                              : (flags & DATE_LONGDATE)
                                  ? Picture(f.long_date, &UserFormats::long_date, locale, flags)
                                  : Picture(f.short_date, &UserFormats::short_date, locale, flags);
  // CopyOutWhole supplies the size query for size 0 and the error for a buffer that is too small.
  return winplat::CopyOutWhole(Expand(picture, t, f, true, flags), out, size);
}

extern "C" int WINAPI GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format,
                                     LPSTR out, int size) {
  if (size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SYSTEMTIME t{};
  if (time) {
    t = *time;
  } else {
    GetLocalTime(&t);
  }
  if (!Valid(t, false)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const LocaleFormats& f = FormatsOf(locale);
  const std::string picture =
      format ? std::string(format) : Picture(f.time, &UserFormats::time, locale, flags);
  // Fields must be dropped before expansion, while they are still letters and can be told apart.
  // This applies to the caller's own picture as well.
  return winplat::CopyOutWhole(Expand(Shorten(picture, flags), t, f, false, flags), out, size);
}
