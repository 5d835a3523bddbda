#include "app/x11_keyboard.h"

#include <QGuiApplication>

#if __has_include(<X11/XKBlib.h>)
#include <X11/XKBlib.h>
#define PLOVENAR_HAVE_X11 1
#endif

CLockKeys LockKeyStates() {
  CLockKeys keys;
#ifdef PLOVENAR_HAVE_X11
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->display()) return keys;
  unsigned int state = 0;
  if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &state) != Success) return keys;
  // The core keyboard's first three indicators: Caps Lock, Num Lock, Scroll Lock.
  keys.bCaps = state & 1u;
  keys.bNum = state & 2u;
  keys.bScroll = state & 4u;
#endif
  return keys;
}
