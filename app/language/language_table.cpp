#include "app/language/language_table.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Entry = std::array<char, kLanguageTextSize>;

// Process-wide, filled once at start-up and read-only afterwards.
std::array<Entry, kLanguageTextCount> LanguageTable{};

constexpr char kFallbackText[] = "Undefined string!!!";
constexpr char kTooLargeText[] = "ID too large";

struct LanguageFile {
  const char* name;
  const char* file;
};

constexpr LanguageFile kLanguageFiles[] = {
    {"English", "LumioUs.txt"}, {"Japanese", "LumioJp.txt"}, {"Spanish", "LumioSp.txt"},
    {"French", "LumioFr.txt"},  {"German", "LumioGe.txt"},   {"Italian", "LumioIt.txt"},
    {"Chinese", "LumioCh.txt"}, {"Korean", "LumioKr.txt"},
};

void StrToLower(char* text) {
  for (; *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
  }
}

// The language name for the thread locale's language identifier.
const char* LanguageOfThreadLocale() {
  char id[1024] = "none";
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_ILANGUAGE, id, sizeof id) == 0) return "English";
  StrToLower(id);
  if (std::strlen(id) < 4) return "English";
  const char c2 = id[1], c3 = id[2], c4 = id[3];
  if (std::strcmp(id, "0411") == 0) return "Japanese";
  if (c3 == '0' && c4 == 'a') return "Spanish";
  if (c3 == '0' && c4 == 'c') return "French";
  if (c3 == '0' && c4 == '7') return "German";
  if (c3 == '1' && c4 == '0') return "Italian";
  if (c2 == '8' && c3 == '0' && c4 == '4') return "Chinese";
  if (c2 == '4' && c3 == '1' && c4 == '2') return "Korean";
  return "English";
}

// A private temporary file "Lm3....tmp"; empty on failure.
std::string MakeLangTempFile() {
  char folder[MAX_PATH];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder) return {};
  char name[MAX_PATH];
  if (GetTempFileNameA(folder, "Lm3", 0, name) == 0) return {};
  return name;
}

// Converts a UTF-16 little-endian file (after its byte-order mark) into the
// byte code page. UTF-8 takes up to three bytes for one two-byte unit, so the
// output is sized at one and a half times the input. 0 on success.
int ConvertUnicodeFile(const std::string& target, const std::string& source) {
  OutputDebugStringA(("convert " + source + " to " + target + "\n").c_str());
  std::ifstream in(source, std::ios::binary);
  if (!in) return -1;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2) return -1;
  const std::size_t units = (bytes.size() - 2) / 2;  // an odd last byte is dropped
  std::vector<WCHAR> wide(units);
  std::vector<char> converted(units * 3 + 1);
  int written = 0;
  if (units > 0) {  // a file of the mark alone has nothing to convert
    std::memcpy(wide.data(), bytes.data() + 2, units * sizeof(WCHAR));
    written = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(units), converted.data(),
                                  static_cast<int>(converted.size()), nullptr, nullptr);
    if (written <= 0) return -1;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return -1;
  out.write(converted.data(), written);
  if (!out) return -1;
  char line[80];
  std::snprintf(line, sizeof line, "readsize %zu writesize %d\n", bytes.size() - 2, written);
  OutputDebugStringA(line);
  return 0;
}

// Sets one entry from one whole line of the file: a number in the first three
// characters, a comma as the fourth, then the text between the first two double
// quotes (without a closing quote, to the end of the line).
void ParseLine(std::string line) {
  if (line.size() < 4 || line[3] != ',') return;
  int number = 0;
  if (std::sscanf(line.c_str(), "%d", &number) != 1) return;
  std::string text;
  const std::size_t open = line.find('"');
  if (open == std::string::npos) {
    text = line + "\n";  // a line without quotes is taken whole, its line end included
  } else {
    const std::size_t close = line.find('"', open + 1);
    text =
        close == std::string::npos ? line.substr(open + 1) + "\n" : line.substr(open + 1, close - open - 1);
  }
  // "\n" becomes a carriage return and line feed (same length).
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\\' && text[i + 1] == 'n') {
      text[i] = '\r';
      text[i + 1] = '\n';
    }
  }
  if (number < 0 || number >= kLanguageTextCount) return;
  // "\t" ends the text.
  const std::size_t tab = text.find("\\t");
  if (tab != std::string::npos) text.resize(tab);
  // Keep at most 1023 bytes, cutting before a partial UTF-8 character.
  if (text.size() > kLanguageTextSize - 1) {
    std::size_t cut = kLanguageTextSize - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  Entry& entry = LanguageTable[static_cast<std::size_t>(number)];
  entry.fill('\0');
  std::memcpy(entry.data(), text.data(), text.size());
}

void ParseFile(const std::string& path) {
  std::ifstream in(path);  // text mode
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ParseLine(line);
  }
}

void ResetTable() {
  for (Entry& e : LanguageTable) e.fill('\0');
  std::memcpy(LanguageTable[0].data(), kFallbackText, sizeof kFallbackText);
}

}  // namespace

const char* LanguageFileForSetting(const char* setting, int size) {
  std::string value;
  if (setting && size > 0) value.assign(setting, strnlen(setting, static_cast<std::size_t>(size)));
  if (value.size() >= 1024) value.resize(1023);
  const char* name = value.c_str();
  if (value == "none") name = LanguageOfThreadLocale();
  for (const auto& f : kLanguageFiles) {
    if (std::strcmp(name, f.name) == 0) return f.file;
  }
  return "LumioUs.txt";
}

void LoadLanguageTableFrom(const char* folder, const char* setting, int size) {
  ResetTable();
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  path += LanguageFileForSetting(setting, size);

  unsigned char mark[2];
  {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return;
    probe.read(reinterpret_cast<char*>(mark), 2);
    if (probe.gcount() < 2) return;
  }
  if (mark[0] == 0xFF && mark[1] == 0xFE) {
    OutputDebugStringA("This is unicode\n");
    const std::string temp = MakeLangTempFile();
    if (temp.empty()) return;
    if (ConvertUnicodeFile(temp, path) == 0) ParseFile(temp);
    DeleteFileA(temp.c_str());  // removed whether or not the conversion worked
  } else {
    OutputDebugStringA("This is ascii\n");
    ParseFile(path);
  }
}

void LoadLanguageTable(const char* setting, int size) {
  // The program's data folder, found from the program's own location.
  const std::string folder = winplat::ProgramDataFolder();
  if (folder.empty()) {
    ResetTable();
    return;
  }
  LoadLanguageTableFrom(folder.c_str(), setting, size);
}

const char* GetLangString(int number) {
  const unsigned int index = static_cast<unsigned int>(number);
  if (index > 1024) return kTooLargeText;
  const Entry& entry = LanguageTable[index];
  return entry[0] ? entry.data() : LanguageTable[0].data();
}
