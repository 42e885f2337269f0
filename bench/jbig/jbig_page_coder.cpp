// Encodes a text page to memory and decodes it back once, for instruction
// counts under callgrind (see callgrind.sh): jbig_page_coder [tp 0|1]
#include <cstdio>
#include <cstdlib>

#include "test_support.h"

int main(int argc, char** argv) {
  using namespace jbigtest;
  const Bitmap page = TextPage();
  JbigOptions o = DefaultOptions(page, JBIG_MEMORY);
  o.tpbon = argc > 1 ? std::atoi(argv[1]) != 0 : 1;
  Bytes coded;
  if (Encode(page, o, nullptr, &coded) != 0) return 1;
  const auto decoded = Decode(nullptr, &coded);
  if (!decoded || !(*decoded == page)) return 2;
  std::printf("%u %u %zu\n", page.width, page.height, coded.size());
  return 0;
}
