# SPDX-License-Identifier: MIT
# rf_link_lean(TARGET): less for the dynamic loader to do when a dynamic
# interactive program starts. Relative relocations packed into DT_RELR
# (a few hundred bytes instead of some 100 kB of .rela.dyn to read and
# apply); the linker's optimisation of the string and hash tables; unused
# sections dropped, which with the C++ run-time linked in leaves some 90
# fewer C library symbols to bind at start-up.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" RF_HAVE_PACK_RELATIVE_RELOCS)
function(rf_link_lean target)
  target_link_options(${target} PRIVATE -Wl,-O1 -Wl,--gc-sections)
  if(RF_HAVE_PACK_RELATIVE_RELOCS)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
