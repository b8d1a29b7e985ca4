# Client code for Wayland protocols: wayland-scanner makes a header and the interfaces' code from
# each description, and a static library of them links the program's dlopen loader of
# libwayland-client (prism_wayland_client), whose core interfaces the generated code names.
#   prism_wayland_protocols(TARGET xml...)
# The generated code is C; it is compiled as such, without our C++ warnings' flags in the way.
# (Enabled where this file is included: a language cannot be enabled inside a function.)
enable_language(C)

function(prism_wayland_protocols target)
  pkg_get_variable(wayland_scanner wayland-scanner wayland_scanner)
  set(generated_dir ${CMAKE_CURRENT_BINARY_DIR}/protocols)
  file(MAKE_DIRECTORY ${generated_dir})
  set(generated_sources)
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${generated_dir}/${name}-client.h ${generated_dir}/${name}.c
      COMMAND ${wayland_scanner} client-header ${xml} ${generated_dir}/${name}-client.h
      COMMAND ${wayland_scanner} private-code ${xml} ${generated_dir}/${name}.c
      DEPENDS ${xml}
      VERBATIM)
    list(APPEND generated_sources ${generated_dir}/${name}.c ${generated_dir}/${name}-client.h)
  endforeach()
  add_library(${target} STATIC ${generated_sources})
  target_include_directories(${target} PUBLIC ${generated_dir})
  target_link_libraries(${target} PUBLIC prism_wayland_client)
endfunction()
