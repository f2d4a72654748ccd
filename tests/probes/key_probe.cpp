// Prints the key codes the keyboard decoder makes of what the terminal
// sends, one per line in hex ("3C00" for F2), until "q" is pressed. The
// console tests drive it in tmux to see that every key the screens bind
// arrives as that key.
#include <cstdio>

#include "platform/keyboard.h"

int main() {
  std::printf("ready\r\n");
  std::fflush(stdout);
  for (;;) {
    const platform::KeyCode key = platform::ReadKey();
    if (key == 'q') break;
    std::printf("key %04X\r\n", static_cast<unsigned>(key));
    std::fflush(stdout);
  }
  platform::RestoreKeyboard();
  return 0;
}
