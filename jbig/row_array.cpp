/*
 * Allocates an image as two zeroed, locked global blocks: one holds a header followed by the row
 * pointer table, the other the rows back to back. Callers hold only the table's address, and the
 * header just before it leads back to the data and both handles.
 */
#include "row_array.h"

namespace {

void* LockedBlock(std::uint64_t bytes, HGLOBAL* handle) {
  *handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(bytes));
  if (!*handle) return nullptr;
  void* p = GlobalLock(*handle);
  if (!p) {
    GlobalFree(*handle);
    *handle = nullptr;
  }
  return p;
}

bool FreeBlock(HGLOBAL handle) {
  GlobalUnlock(handle);
  return GlobalFree(handle) == nullptr;
}

}  // namespace

std::uint8_t** jbigAllocRows(std::uint64_t rows, std::uint64_t rowSize) {
  if (rows == 0 || rowSize == 0) return nullptr;
  // Dividing the cap keeps rows * rowSize from wrapping: a cap of 100 with rowSize 30 would admit
  // 3 rows.
  if (rowSize > kJbigMaxImageBytes || rows > kJbigMaxImageBytes / rowSize) return nullptr;
  // The pointer table is bounded separately, since with very short rows it outgrows the pixel
  // data.
  if (rows > kJbigMaxImageBytes / sizeof(std::uint8_t*)) return nullptr;
  const std::uint64_t indexBytes = sizeof(JbigRowArrayHeader) + rows * sizeof(std::uint8_t*);
  const std::uint64_t dataBytes = rows * rowSize;

  HGLOBAL indexHandle = nullptr;
  auto* header = static_cast<JbigRowArrayHeader*>(LockedBlock(indexBytes, &indexHandle));
  if (!header) return nullptr;
  HGLOBAL dataHandle = nullptr;
  auto* data = static_cast<std::uint8_t*>(LockedBlock(dataBytes, &dataHandle));
  if (!data) {
    FreeBlock(indexHandle);
    return nullptr;
  }
  *header = JbigRowArrayHeader{static_cast<std::size_t>(rowSize), static_cast<std::size_t>(rows), header,
                               static_cast<std::size_t>(indexBytes), indexHandle, data,
                               static_cast<std::size_t>(dataBytes), dataHandle};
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
  // The header is copied because it lies inside the index block being freed. Both blocks are
  // released even if the first release fails; 1 means success, 0 a failure or a null table.
  const JbigRowArrayHeader h = *jbigRowHeader(rows);
  const bool dataFreed = FreeBlock(h.dataHandle);
  const bool indexFreed = FreeBlock(h.selfHandle);
  return dataFreed && indexFreed ? 1 : 0;
}
