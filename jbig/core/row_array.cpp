/*
 * Builds two-dimensional byte arrays out of one index block and one data block, and frees them
 * again. Callers hold the address just behind the header, and the header is found by stepping back
 * from it. The row addresses are derived from the header, so it is filled in first.
 */
#include "row_array.h"

#include <cstdlib>

std::uint8_t** jbigAllocRows(std::uint64_t rows, std::uint64_t rowSize) {
  if (rows == 0 || rowSize == 0) return nullptr;
  // Dividing the cap keeps rows * rowSize from overflowing before it is known to fit.
  if (rowSize > kJbigMaxImageBytes || rows > kJbigMaxImageBytes / rowSize) return nullptr;
  if (rows > kJbigMaxImageBytes / sizeof(std::uint8_t*)) return nullptr;
  const std::uint64_t indexBytes = sizeof(JbigRowArrayHeader) + rows * sizeof(std::uint8_t*);
  const std::uint64_t dataBytes = rows * rowSize;

  auto* header = static_cast<JbigRowArrayHeader*>(std::calloc(1, static_cast<std::size_t>(indexBytes)));
  if (!header) return nullptr;
  auto* data = static_cast<std::uint8_t*>(std::calloc(1, static_cast<std::size_t>(dataBytes)));
  if (!data) {
    std::free(header);
    return nullptr;
  }
  *header = JbigRowArrayHeader{static_cast<std::size_t>(rowSize),
                               static_cast<std::size_t>(rows),
                               header,
                               static_cast<std::size_t>(indexBytes),
                               data,
                               static_cast<std::size_t>(dataBytes)};
  auto** table = reinterpret_cast<std::uint8_t**>(header + 1);
  jbigSetRowPointers(table);
  return table;
}

void jbigSetRowPointers(std::uint8_t** rows) {
  const JbigRowArrayHeader* h = jbigRowHeader(rows);
  for (std::size_t i = 0; i < h->rowCount; ++i) rows[i] = h->data + i * h->rowSize;
}

int jbigFreeRows(std::uint8_t** rows) {
  if (!rows) return 0;
  // The header lies inside the block that `self` names, so `rows` dangles after this call.
  const JbigRowArrayHeader h = *jbigRowHeader(rows);
  std::free(h.data);
  std::free(h.self);
  return 1;
}
