// An encoder stand-in that never says a word and never ends by itself, for the
// capture's guard against a hanging encoder.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
