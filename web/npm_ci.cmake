# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the page's npm packages (xterm.js) with "npm ci" when web/node_modules is missing or
# older than package-lock.json. Run with -DWEB_DIR=<the web folder> -P npm_ci.cmake.

set(installed ${WEB_DIR}/node_modules/.package-lock.json)
if(EXISTS ${installed} AND NOT ${WEB_DIR}/package-lock.json IS_NEWER_THAN ${installed})
  return()
endif()
find_program(NPM npm REQUIRED)
message(STATUS "npm ci in ${WEB_DIR}")
execute_process(COMMAND ${NPM} ci --no-audit --no-fund WORKING_DIRECTORY ${WEB_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
