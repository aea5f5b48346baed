# How the libraries are linked: what they export and what they need.

# A library exports exactly the names matching `pattern`; the exports tests
# check the result against the lists in tests/exports.  The map is a link
# dependency, so it is rewritten only when its text changes: otherwise every
# configure would relink every library.
function(tarsel_exports target pattern)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(CONFIGURE OUTPUT ${map} CONTENT "{ global: @pattern@; local: *; };\n" @ONLY)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# Links each of the libraries after `target` so that it is NEEDED, whether or
# not the toolchain passes --as-needed by default: the process that loads a
# module relies on what it names, not only on what its code calls.
function(tarsel_link_needed target)
  target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed ${ARGN} -Wl,--pop-state)
endfunction()
