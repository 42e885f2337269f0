#include "image/fax/fax_bit_order.h"

#include "image/fax/fax_tables.h"

namespace fax {

void filo_change(std::uint8_t* buffer, int length) {
  const std::uint8_t* reverse = fax_tables().reverse;
  for (int i = 0; i < length; ++i) buffer[i] = reverse[buffer[i]];
}

}  // namespace fax
