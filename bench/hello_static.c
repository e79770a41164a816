/* The floor of any first paint: a static program that writes one line and ends. */
#include <unistd.h>

int main(void) { return write(1, "hello\n", 6) == 6 ? 0 : 1; }
