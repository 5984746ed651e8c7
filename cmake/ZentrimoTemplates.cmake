# zentrimo_encipher_template(<source.prt> <output name> [DESTINATION <folder>] [TARGET <var>])
# Enciphers one of our readable print templates at build time into the
# program folder (${ZENTRIMO_PROGRAM_DIR}, or the given folder), where the
# screens that read enciphered templates find it. Rebuilt when the template
# or the encipherer changes. TARGET names a variable that receives the build
# target, for targets that need the enciphered file to exist first.
function(zentrimo_encipher_template source output)
  cmake_parse_arguments(T "" "DESTINATION;TARGET" "" ${ARGN})
  if(NOT T_DESTINATION)
    set(T_DESTINATION ${ZENTRIMO_PROGRAM_DIR})
  endif()
  get_filename_component(src ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(out ${T_DESTINATION}/${output})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${T_DESTINATION}
    COMMAND prtcipher encipher ${src} ${out}
    DEPENDS prtcipher ${src}
    COMMENT "Enciphering the print template ${output}")
  string(MAKE_C_IDENTIFIER "template_${T_DESTINATION}_${output}" target)
  string(MD5 target_hash "${target}")
  add_custom_target(template_${target_hash} ALL DEPENDS ${out})
  if(T_TARGET)
    set(${T_TARGET} template_${target_hash} PARENT_SCOPE)
  endif()
endfunction()
