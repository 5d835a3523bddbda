// The lock keys' states, as far as the window system tells them: on X11 from the
// keyboard's indicator lights; elsewhere (offscreen, Wayland) they read as off.
#pragma once

struct CLockKeys {
  bool bCaps = false;
  bool bNum = false;
  bool bScroll = false;
};

CLockKeys LockKeyStates();
