// SPDX-License-Identifier: MIT
// In a -static link crtbeginT.o registers the program's unwind tables with
// libgcc, and the first exception thrown (CLI11's --help is one) then sorts
// every table in the program: 1 ms more. Linked with --wrap for these two and
// with --eh-frame-hdr, nothing is registered and libgcc finds the tables
// through PT_GNU_EH_FRAME instead, as in a dynamic program.
extern "C" {
struct object;
void __wrap___register_frame_info(const void* begin, object* ob);
void* __wrap___deregister_frame_info(const void* begin);

void __wrap___register_frame_info(const void*, object*) {}
void* __wrap___deregister_frame_info(const void*) { return nullptr; }
}
