// X key symbols as the virtual-key codes the platform layer uses.
#pragma once

namespace winplat::x11 {

// The virtual-key code of a key symbol (keysym), 0 when the layer has none.
int VirtualKeyOf(unsigned long keysym);

}  // namespace winplat::x11
