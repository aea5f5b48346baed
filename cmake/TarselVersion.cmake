# The one project version, as module authors test it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarsel_gl_version.h.in
               ${PROJECT_BINARY_DIR}/include/tarsel_gl_version.h @ONLY)
