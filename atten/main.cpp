#include "atten_program.h"
#include "rf/program.h"

int main() { return rf::terminal_main("atten", atten_main); }
