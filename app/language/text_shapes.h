// The shape each language text must keep so that the code using it works in
// every language: which format conversions it holds, how many "|"-ended items
// a list has, which texts are filter tags or file-dialog filters, and length
// limits of the buffers some texts are copied into.
#pragma once

#include <span>
#include <string>
#include <string_view>

enum class TextKind {
  kPlain,     // shown as it is: no '%' and no '|'
  kMenu,      // a menu item or popup: as plain, with at most one '&' mnemonic
  kFormat,    // a printf format: exactly `conversions`, in order; no '|'
  kList,      // `items` entries, each ended by '|', none empty, nothing after the last
  kUpperTag,  // upper case, the same in every language
  kFilter,    // `items` pairs "description|pattern|", then a closing '|'; patterns the same everywhere
};

struct TextShape {
  int id;
  const char* name;
  TextKind kind;
  const char* conversions;  // kFormat: conversion letters in order, e.g. "dd"
  int items;                // kList: entries; kFilter: description and pattern pairs
  int max_bytes;            // longest text the code's buffers take; 0: the table's own 1023
};

// Every text the program asks for, once each.
std::span<const TextShape> TextShapes();

// The conversion letters of a printf format in order ("%%" is none) into
// letters. False for a conversion the code could not feed safely: an unknown
// letter, a '*' width or precision, a size modifier ("%ld"), which would read
// more than the int it is given, or a width or precision of over three digits.
bool FormatConversions(std::string_view text, std::string& letters);
// True when a language text can be used as a format for exactly these
// conversions (e.g. "dd" for two ints), so a language file cannot make the
// program read arguments it was not given.
bool IsFormatFor(const char* text, std::string_view conversions);
