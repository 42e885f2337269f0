// The file behind one registry hive (internal to the kernel area).
//
// Text, one record a line:
//   key <path>                    a key; its values follow
//   value =<name> <type> <hex>    one value of the key above
// Paths and names are %-escaped (%, controls, blanks and non-ASCII bytes as
// %XX), so any byte may appear in them, '/' included.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <win/base_types.h>

namespace winplat::registry {

struct Value {
  std::string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::string path;                     // as first created, components joined by '\'
  std::map<std::string, Value> values;  // by lower-case name
};

struct Hive {
  std::map<std::string, Key> keys;  // by lower-case path; "" is the root
};

enum class Which { kCurrentUser, kLocalMachine };

std::string Lower(const std::string& text);

// Parses and formats the text form above.
Hive Parse(const std::string& text);
std::string Format(const Hive& hive);

// Runs `work` on the hive of `which`, loaded from its file. When `work`
// returns true the hive is written back (atomically, under a lock shared
// with other processes); a failed write gives false with `error` set.
bool Transact(Which which, bool write, const std::function<bool(Hive&)>& work, DWORD* error);

}  // namespace winplat::registry
