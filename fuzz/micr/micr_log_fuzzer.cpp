// Feeds arbitrary bytes to the MICR log as a key and a log file (split at the
// first 0xFF byte), then updates and renames that key and checks that the
// log reads back what was written and kept every other line.
#include "app/micr/micr_log_line.h"
#include "app/micr/micrlog.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Made on the first call and shared by every later run in the process. The exit handler reads
// `folder` again, which is set by then, and the string itself is never deleted, so the path is
// still there when the folder is removed.
const std::string& ScratchFolder() {
  static const std::string* folder = [] {
    const char* dir = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    auto* path = new std::string(std::string(dir && *dir ? dir : "/tmp") + "/micr_log_fuzzer.XXXXXX");
    if (!mkdtemp(path->data())) std::abort();
    setenv("XDG_RUNTIME_DIR", path->c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(*folder); });
    return path;
  }();
  return *folder;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines as the log reads them.
std::vector<std::string> Lines(const std::string& text) {
  // A '\r' goes only when a '\n' follows it: "a\r\nb\r" gives "a" and "b\r". Text that ends in
  // '\n' adds no empty last line, and empty text gives no lines.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!last && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "MICR log check failed: %s\n", what);
  std::abort();
}

// The buffer starts zeroed, so a lookup that writes nothing gives an empty string.
std::string LookUp(const std::string& path, const std::string& key, int* found) {
  char buffer[1024] = {};
  *found = CMicrlog::LookupEntry(path.c_str(), key.c_str(), buffer, sizeof buffer);
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The first 0xFF is dropped and later ones stay in the content: "AB\0C\xFFxyz" gives the key
  // "AB" and the file "xyz". Input without the byte is skipped.
  const std::size_t split = input.find('\xFF');
  if (split == std::string::npos) return 0;
  std::string key = input.substr(0, split);
  key = key.substr(0, key.find('\0'));  // a key is a C string
  const std::string content = input.substr(split + 1);
  const std::string path = ScratchFolder() + "/micr.csv";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
  }

  int found = 0;
  // Asked before the update, because the answer sets the expected line count: the same when the
  // key was there, one more when it was not.
  LookUp(path, key, &found);
  const std::vector<std::string> before = Lines(content);

  // The comma and quotes make the read-back depend on the log's writer and parser agreeing on how
  // a field is quoted.
  const std::string code = "12,\"34\"";
  CMicrlog log;
  Check(log.UpdateEntry(path.c_str(), key.c_str(), code.c_str()) == 1, "update succeeds");
  const std::vector<std::string> updated = Lines(ReadAll(path));
  Check(updated.size() == before.size() + (found ? 0 : 1), "an update keeps the number of lines");
  // Lines without the key stay as they were.
  for (std::size_t i = 0; i < before.size(); ++i) {
    // The count check above keeps updated[i] in range. A line that does not parse has no key to
    // match, so it too must come back unchanged.
    MicrLogFields fields;
    if (ParseMicrLogLine(before[i], &fields) && MicrLogKeyMatches(fields, key)) continue;
    Check(updated[i] == before[i], "a line without the key is kept");
  }
  int found_after = 0;
  Check(LookUp(path, key, &found_after) == code && found_after == 1, "the updated code line reads back");

  const std::string new_key = "/renamed by the fuzzer";
  Check(log.RenameEntry(path.c_str(), key.c_str(), new_key.c_str()) == 1, "rename succeeds");
  Check(Lines(ReadAll(path)).size() == updated.size(), "a rename keeps the number of lines");
  // If the content already holds the new name, in any mix of ASCII case, the lookup could answer
  // from that older line, so the last check is skipped.
  std::string lower = content;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower.find("renamed by the fuzzer") == std::string::npos) {
    Check(LookUp(path, new_key, &found_after) == code && found_after == 1,
          "the renamed key keeps its code line");
  }
  return 0;
}
