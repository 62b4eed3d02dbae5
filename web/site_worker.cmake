# SPDX-License-Identifier: GPL-3.0-or-later
# The two things made from the whole built site (cmake -P, from web/CMakeLists.txt):
#
#   -DMODE=worker -DSITE_DIR=<site> -DFILES=<names file> -DTEMPLATE=web/sw.js -DOUTPUT=<site>/sw.js
#     the service worker: web/sw.js with the build's content hash and the list of the files it
#     keeps filled in. The hash is the SHA-256 of the lines "<SHA-256 of the file>  <name>\n",
#     one for each file in the order of the list (the worker checks what it fetched the same way).
#
#   -DMODE=zip -DSITE_DIR=<site> -DFILES=<names file> -DSTAGE_DIR=<folder> -DOUTPUT=<zip>
#     the zip game portals take: the files at its root, in the order of the list, each with the
#     same time stamp and permissions.
#
# <names file> holds the site's files, one name (relative to <site>) a line, sorted. Each
# output is written beside its place and renamed into it, so it is there whole or not at all.

cmake_minimum_required(VERSION 3.21)

foreach(var MODE SITE_DIR FILES OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site_worker.cmake: -D${var}= is missing")
  endif()
endforeach()

file(STRINGS ${FILES} names)
if(NOT names)
  message(FATAL_ERROR "site_worker.cmake: ${FILES} names no files")
endif()
# The names go into sw.js as JavaScript strings and into the zip as they are: plain ones only.
foreach(name IN LISTS names)
  if(NOT name MATCHES "^[A-Za-z0-9_][A-Za-z0-9._-]*(/[A-Za-z0-9_][A-Za-z0-9._-]*)*$")
    message(FATAL_ERROR "site_worker.cmake: not a plain file name of the site: ${name}")
  endif()
endforeach()

function(write_whole path content)
  file(WRITE ${path}.part "${content}")
  file(RENAME ${path}.part ${path})
endfunction()

if(MODE STREQUAL "worker")
  set(lines "")
  set(array "")
  foreach(name IN LISTS names)
    file(SHA256 ${SITE_DIR}/${name} file_hash)
    string(APPEND lines "${file_hash}  ${name}\n")
    string(APPEND array "\n  '${name}',")
  endforeach()
  string(SHA256 site_hash "${lines}")
  file(READ ${TEMPLATE} worker)
  foreach(placeholder "'@ZARN_SITE_HASH@'" "[/* @ZARN_SITE_FILES@ */]")
    string(FIND "${worker}" "${placeholder}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "site_worker.cmake: ${TEMPLATE} has no ${placeholder}")
    endif()
  endforeach()
  string(REPLACE "'@ZARN_SITE_HASH@'" "'${site_hash}'" worker "${worker}")
  string(REPLACE "[/* @ZARN_SITE_FILES@ */]" "[${array}\n]" worker "${worker}")
  write_whole(${OUTPUT} "${worker}")
elseif(MODE STREQUAL "zip")
  # A copy of the site with the same permissions everywhere and the same time stamp
  # (2000-01-01 00:00 UTC), packed with zip -X (no owners, no extra time fields) where it is
  # installed, else with cmake -E tar, whose zip entries also carry the copy's access and
  # change times (so there the same site gives the same names, order and contents, but not
  # quite the same bytes).
  file(REMOVE_RECURSE ${STAGE_DIR})
  foreach(name IN LISTS names)
    get_filename_component(dir ${STAGE_DIR}/${name} DIRECTORY)
    file(COPY ${SITE_DIR}/${name} DESTINATION ${dir}
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
         DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                               WORLD_READ WORLD_EXECUTE)
  endforeach()
  file(REMOVE ${OUTPUT}.part)
  find_program(ZIP_PROGRAM zip)
  find_program(TOUCH_PROGRAM touch)
  if(ZIP_PROGRAM AND TOUCH_PROGRAM)
    execute_process(COMMAND ${TOUCH_PROGRAM} -d @946684800 -- ${names}
                    WORKING_DIRECTORY ${STAGE_DIR} RESULT_VARIABLE failed)
    if(NOT failed)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -X -D -q -9 ${OUTPUT}.part -- ${names}
        WORKING_DIRECTORY ${STAGE_DIR} RESULT_VARIABLE failed)
    endif()
  else()
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
              ${CMAKE_COMMAND} -E tar cf ${OUTPUT}.part --format=zip "--mtime=2000-01-01 00:00:00 UTC"
              -- ${names}
      WORKING_DIRECTORY ${STAGE_DIR} RESULT_VARIABLE failed)
  endif()
  if(failed)
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "site_worker.cmake: packing ${OUTPUT} failed: ${failed}")
  endif()
  file(RENAME ${OUTPUT}.part ${OUTPUT})
  file(REMOVE_RECURSE ${STAGE_DIR})
else()
  message(FATAL_ERROR "site_worker.cmake: MODE is worker or zip, not ${MODE}")
endif()
