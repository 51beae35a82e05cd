#include "devfile_program.h"
#include "rf/program.h"

int main() { return rf::terminal_main("devfile", devfile_main); }
