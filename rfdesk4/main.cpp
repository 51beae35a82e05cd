#include "rfdesk4_program.h"
#include "terminal_session.h"

int main() { return rfdesk4::terminal_session_main(rfdesk4_main); }
