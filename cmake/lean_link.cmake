# SPDX-License-Identifier: MIT
# rf_link_lean(TARGET): less for the dynamic loader to do when a dynamic
# interactive program starts: the linker's optimisation of the string and
# hash tables, and unused sections dropped, which with the C++ run-time
# linked in leaves some 90 fewer C library symbols to bind at start-up.
# Relative relocations are not packed into DT_RELR: its gain was within the
# noise, and the GLIBC_ABI_DT_RELR it needs (glibc 2.36) is not in the
# package's computed libc6 dependency.
function(rf_link_lean target)
  target_link_options(${target} PRIVATE -Wl,-O1 -Wl,--gc-sections)
endfunction()
