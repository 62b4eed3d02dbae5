# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the page's module build_id.js: the identity of the build, the SHA-256 of zarn.wasm.
# The page keeps it with the journal of a game in progress and replays only a journal made by
# the same build. Run as cmake -DWASM=<zarn.wasm> -DOUT=<build_id.js> -P build_id.cmake; the
# module is written whole (a temporary file renamed), so a page never loads half of it.

file(SHA256 ${WASM} digest)
set(text "// The identity of this build: the SHA-256 of zarn.wasm, written when it was built.\nexport const BUILD_ID = '${digest}';\n")
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/write_if_changed.cmake)
write_if_changed(${OUT} "${text}")
