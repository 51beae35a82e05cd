#include "rf/program.h"
#include "triode_program.h"

int main() { return rf::terminal_main("triode", triode_main); }
