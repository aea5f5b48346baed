# The VM's own runtime in place of the stand-in: its headers (tarsel.h,
# tsl_base.h, tsl_packed_array.h) and its two libraries, found under
# TARSEL_VM_ROOT or given one by one.  The imported targets carry the
# stand-in's target names, so each module links the same library either way,
# under the NEEDED name (SONAME) the VM's library declares.
set(TARSEL_VM_ROOT "" CACHE PATH "Prefix of the VM's runtime (include/ and lib/ below it)")
# Where a VM's libraries lie: the multiarch folder, as Debian puts them, lib64 or lib.
set(vm_library_dirs lib64 lib)
if(CMAKE_LIBRARY_ARCHITECTURE)
  list(PREPEND vm_library_dirs lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
# Only the given root is searched: a stand-in's tree on CMAKE_PREFIX_PATH, or
# the system's folders, must never stand in for the VM's runtime unnoticed.
set(vm_header_dirs include include/tarsel)
find_path(TARSEL_VM_INCLUDE_DIR tarsel.h PATHS ${TARSEL_VM_ROOT} PATH_SUFFIXES ${vm_header_dirs}
          NO_DEFAULT_PATH DOC "Folder of the VM's tarsel.h, tsl_base.h and tsl_packed_array.h")
find_library(TARSEL_VM_LANG_LIBRARY tarsel_lang PATHS ${TARSEL_VM_ROOT} PATH_SUFFIXES ${vm_library_dirs}
             NO_DEFAULT_PATH DOC "The VM's libtarsel_lang")
find_library(TARSEL_VM_RTTOOLS_LIBRARY tsl_rttools PATHS ${TARSEL_VM_ROOT} PATH_SUFFIXES ${vm_library_dirs}
             NO_DEFAULT_PATH DOC "The VM's libtsl_rttools")
# vm_not_found VAR FILE DIRS: what was looked for, and where.
function(vm_not_found var file dirs)
  if(TARSEL_VM_ROOT)
    list(TRANSFORM dirs PREPEND "${TARSEL_VM_ROOT}/")
    list(JOIN dirs ", " where)
    set(where "in ${where} (TARSEL_VM_ROOT) only")
  else()
    set(where "nowhere: TARSEL_VM_ROOT is not set")
  endif()
  message(FATAL_ERROR "TARSEL_BUILD_STANDIN_RUNTIME=OFF needs the VM's runtime: ${file} was looked for "
                      "${where}; set TARSEL_VM_ROOT to the VM's prefix, or ${var} to the file's "
                      "path")
endfunction()
if(NOT TARSEL_VM_INCLUDE_DIR)
  vm_not_found(TARSEL_VM_INCLUDE_DIR tarsel.h "${vm_header_dirs}")
endif()
if(NOT TARSEL_VM_LANG_LIBRARY)
  vm_not_found(TARSEL_VM_LANG_LIBRARY libtarsel_lang.so "${vm_library_dirs}")
endif()
if(NOT TARSEL_VM_RTTOOLS_LIBRARY)
  vm_not_found(TARSEL_VM_RTTOOLS_LIBRARY libtsl_rttools.so "${vm_library_dirs}")
endif()
foreach(header tarsel.h tsl_base.h tsl_packed_array.h)
  if(NOT EXISTS ${TARSEL_VM_INCLUDE_DIR}/${header})
    message(FATAL_ERROR "${TARSEL_VM_INCLUDE_DIR} has no ${header}")
  endif()
endforeach()
message(STATUS "Linking the modules against the VM's runtime: ${TARSEL_VM_LANG_LIBRARY}, "
               "${TARSEL_VM_RTTOOLS_LIBRARY}, headers in ${TARSEL_VM_INCLUDE_DIR}")

add_library(tarsel_lang SHARED IMPORTED)
set_target_properties(tarsel_lang PROPERTIES IMPORTED_LOCATION ${TARSEL_VM_LANG_LIBRARY})
add_library(tsl_rttools SHARED IMPORTED)
set_target_properties(tsl_rttools PROPERTIES IMPORTED_LOCATION ${TARSEL_VM_RTTOOLS_LIBRARY})
