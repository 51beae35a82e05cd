#include "rf/program.h"
#include "wideband_program.h"

int main() { return rf::terminal_main("wideband", wideband_main); }
