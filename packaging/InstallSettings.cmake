# The lines of a CMake script that set variables to values known when configuring, for the
# script that runs when installing. Each value goes as a bracket argument, taken as it stands:
# quotes, backslashes, dollar signs and semicolons in it (a maintainer's name, a folder) are
# kept, where a quoted argument would end early or expand them.
#   prism_install_settings(<out-var> NAME=VARIABLE ...)   sets NAME to VARIABLE's value
function(prism_install_settings out)
  set(code "")
  foreach(setting IN LISTS ARGN)
    string(FIND "${setting}" "=" at)
    string(SUBSTRING "${setting}" 0 ${at} name)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${setting}" ${at} -1 variable)
    # The one text a bracket argument cannot hold is its own end.
    if("${${variable}}" MATCHES "]==(]|$)")
      message(FATAL_ERROR "${variable} may not contain ]==]")
    endif()
    string(APPEND code "set(${name} [==[${${variable}}]==])\n")
  endforeach()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()
