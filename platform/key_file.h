#pragma once
// Keys from a file: when VELTRANE_KEYS names a host file and standard input
// is no terminal, the bytes appended to that file are the keys pressed, as a
// terminal would send them. A board in a DOS emulator passes its node's Esc
// this way to a run it had the host start.
#include "platform/keyboard.h"

namespace platform {

constexpr const char* KeyFileVariable = "VELTRANE_KEYS";

// Feeds the bytes appended since the last look to the decoder, as a
// terminal would send them; the file holds only whole keys, so what they
// leave pending is complete: a lone Esc is the Esc key at once.
void TakeKeyFileBytes(KeyDecoder& decoder);

}  // namespace platform
