# SPDX-License-Identifier: GPL-3.0-or-later
# Writes zarn_build_id.hpp: the identity of the native build that the journal of a game in
# progress names, the version and the SHA-256 of the sources it was built from. Run as
# cmake -DSOURCES=<list> -DVERSION=<version> -DOUT=<header> -P build_identity.cmake; the
# header is written only when its text changes, so that nothing is built again for nothing.

set(all "")
foreach(source IN LISTS SOURCES)
  file(SHA256 ${source} digest)
  string(APPEND all "${digest}\n")
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING ${digest} 0 16 short)
set(text "// The identity of this build, written when it was built.\n#pragma once\nnamespace zarn {\ninline constexpr const char* kBuildIdentity = \"zarn ${VERSION} native ${short}\";\n}\n")
include(${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake)
write_if_changed(${OUT} "${text}")
