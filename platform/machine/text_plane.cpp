/*
 * Reads the plane's shape afresh, clearing the page start's lowest bit.
 */
#include "platform/machine/text_plane.h"

namespace pc {

TextPlane TextPlane::Of(const BiosDataArea& bda) {
  return {static_cast<std::size_t>(bda.Read16(bda::kPageStart) & 0xFFFE), bda.Read16(bda::kColumns), bda.Read8(bda::kRowsMinus1) + 1};
}

}  // namespace pc
