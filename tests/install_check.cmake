# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and checks that the tree holds the program and
# its manual page.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/zarn share/man/man6/zarn.6)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the install tree lacks ${file}")
  endif()
endforeach()
file(SIZE ${PREFIX}/share/man/man6/zarn.6 size)
if(size LESS 1000)
  message(FATAL_ERROR "the installed manual page is too short (${size} bytes)")
endif()
file(REMOVE_RECURSE ${PREFIX})
