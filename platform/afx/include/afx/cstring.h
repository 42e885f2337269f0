// The framework's string class: a value-semantic byte string (UTF-8 stands in
// for the ANSI code page) that converts to const char* where the Windows calls
// want a text.
#pragma once

#include <win/base_types.h>

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

class CString {
 public:
  CString() = default;
  CString(const char* text) : s_(text ? text : "") {}  // NOLINT: implicit as in the framework
  CString(const char* text, int length)
      : s_(text ? std::string(text, length < 0 ? 0 : length) : std::string()) {}
  CString(char ch, int repeat = 1) : s_(repeat > 0 ? repeat : 0, ch) {}
  CString(std::string_view text) : s_(text) {}    // NOLINT
  CString(const std::string& text) : s_(text) {}  // NOLINT

  operator const char*() const { return s_.c_str(); }  // NOLINT
  const char* GetString() const { return s_.c_str(); }
  const std::string& str() const { return s_; }

  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  char GetAt(int index) const { return s_.at(static_cast<std::size_t>(index)); }
  void SetAt(int index, char ch) { s_.at(static_cast<std::size_t>(index)) = ch; }
  char operator[](int index) const { return GetAt(index); }

  CString& operator=(const char* text) {
    s_ = text ? text : "";
    return *this;
  }
  CString& operator=(char ch) {
    s_.assign(1, ch);
    return *this;
  }
  CString& operator+=(const CString& other) {
    s_ += other.s_;
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text) s_ += text;
    return *this;
  }
  CString& operator+=(char ch) {
    s_ += ch;
    return *this;
  }
  void Append(const char* text) { *this += text; }
  void AppendChar(char ch) { s_ += ch; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.s_ + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.s_); }
  friend CString operator+(const CString& a, char b) { return CString(a.s_ + b); }
  friend CString operator+(char a, const CString& b) { return CString(a + b.s_); }
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.s_ <=> b.s_; }

  // Byte-wise comparison (<0, 0, >0) and its case-insensitive (ASCII) form.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  // Positions are byte indexes; -1 when not found.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* chars) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  int Replace(char old_ch, char new_ch);
  int Replace(const char* old_text, const char* new_text);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim() { return TrimRight().TrimLeft(); }
  CString& TrimLeft(char ch);
  CString& TrimRight(char ch);

  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Direct access for C-style callers: GetBuffer gives room for at least
  // min_length characters plus a terminating zero; ReleaseBuffer(-1) takes the
  // length up to the first zero, ReleaseBuffer(n) exactly n characters.
  char* GetBuffer(int min_length = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int new_length = -1);

 private:
  std::string s_;
};
