#include <cstdio>

int main() {
  std::printf("Veltrane 3.02\n");
  return 0;
}
