// Encodes a text page to memory and decodes it back once, for instruction
// counts under callgrind (see callgrind.sh): jbig_page_coder [tp 0|1] [D] [dp 0|1]
#include <cstdio>
#include <cstdlib>

#include "core_coding.h"

int main(int argc, char** argv) {
  using namespace jbigtest;
  const Bitmap page = TextPage();
  const int layers = argc > 2 ? std::atoi(argv[2]) : 0;
  JbigOptions o = CoreOptions(page, layers);
  o.tpbon = o.tpdon = argc > 1 ? std::atoi(argv[1]) != 0 : 1;
  o.dpon = argc > 3 && std::atoi(argv[3]) != 0;
  const auto encoded = CoreEncode(page, o);
  if (!encoded) return 1;
  const auto decoded = CoreDecodeLayers(*encoded);
  if (decoded.size() != std::size_t(layers) + 1 || !(decoded.back() == page)) return 2;
  std::printf("%u %u %zu\n", page.width, page.height, encoded->size());
  return 0;
}
