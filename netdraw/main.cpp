#include "netdraw_program.h"
#include "rf/program.h"

int main() { return rf::terminal_main("netdraw", netdraw_main); }
