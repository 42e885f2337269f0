#include "app/micr/micr_names.h"

std::size_t FileNameStart(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

std::string MicrCorrectedFileName(std::string_view path, std::string_view safe_code_line) {
  const std::size_t start = FileNameStart(path);
  const std::string_view folder = path.substr(0, start);
  const std::string_view name = path.substr(start);
  const std::string code(safe_code_line);

  const std::size_t last = name.rfind('$');
  if (last != std::string_view::npos) {
    const std::size_t before = last == 0 ? std::string_view::npos : name.rfind('$', last - 1);
    if (before != std::string_view::npos) {
      return std::string(folder) + std::string(name.substr(0, before + 1)) + code + std::string(name.substr(last));
    }
    return std::string(folder) + std::string(name.substr(0, last)) + "$" + code + std::string(name.substr(last));
  }

  const std::size_t dot = name.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  const std::string_view stem = name.substr(0, dot == std::string_view::npos ? name.size() : dot);
  std::string_view side;
  if (stem.size() >= 2 && stem[stem.size() - 2] == '_' && (stem.back() == 'A' || stem.back() == 'B')) {
    side = stem.substr(stem.size() - 2);
  }
  return std::string(folder) + "$" + code + "$" + std::string(side) + std::string(extension);
}
