# SPDX-License-Identifier: MIT
# Run by cpack before it packs: a package goes out under a real address.
execute_process(COMMAND sh "${CPACK_RF_CHECK_MAINTAINER}" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}"
                RESULT_VARIABLE rf_refused ERROR_VARIABLE rf_why ERROR_STRIP_TRAILING_WHITESPACE)
if(rf_refused)
  message(FATAL_ERROR "${rf_why} (cmake -DRF_PACKAGE_MAINTAINER=...)")
endif()
