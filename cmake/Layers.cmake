# The layering the build keeps (ARCHITECTURE.md).
#
# zentrimo_engine_library(<target> <folder> ALLOW <layer>...) marks an engine
# library (platform, foundation, areas, report, comms, screens/model). Its
# folder is the layer's folder; the screens/model layer is the model/ folder
# of every screen's folder (src/screens/*/model), one library. It
# compiles with two folders in front of its include path in which headers it
# must not reach are stubs that stop the compilation with the rule:
# - every header of every installed Qt module other than Core, Gui, Network
#   and D-Bus (Widgets, PrintSupport, Pdf, PdfWidgets, ...), and every header
#   of our widgets libraries, the report's printer side, the screens and the
#   app;
# - every header of an engine layer that is not on the library's allow list.
# Includes written relative to a source's own folder ("widgets/x.h",
# "../x.h") do not go through the include path, so a check of the library's
# own files refuses those before it compiles. Each header of the library is
# also compiled alone once (<target>_headers), so a header that no source
# includes is held to the same rules, and every header stands on its own.

set(ZENTRIMO_ENGINE_LAYERS platform foundation areas report comms screens/model)

# The folders of an engine layer, as a pattern under src/.
function(_zentrimo_layer_folders layer out)
  if(layer STREQUAL "screens/model")
    set(${out} screens/*/model PARENT_SCOPE)
  else()
    set(${out} ${layer} PARENT_SCOPE)
  endif()
endfunction()

# The headers of an engine layer, relative to src/.
function(_zentrimo_layer_headers layer out)
  _zentrimo_layer_folders(${layer} folders)
  file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR}/src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folders}/*.h)
  set(${out} ${headers} PARENT_SCOPE)
endfunction()
set(ZENTRIMO_ENGINE_QT_MODULES QtCore QtGui QtNetwork QtDBus)
set(_layers_root ${CMAKE_BINARY_DIR}/layers)
set(_layers_rule_qt
    "Engine libraries use Qt Core, Gui, Network and D-Bus only: this Qt header is not theirs (ARCHITECTURE.md)")
set(_layers_rule_windowed "Engine libraries cannot include a window, dialog or screen header (ARCHITECTURE.md)")

function(_zentrimo_write_stub path rule)
  file(WRITE ${path} "#error \"${rule}\"\n")
endfunction()

# The stubs every engine library shares, written once per configuration.
function(_zentrimo_make_windowed_stubs)
  set(dir ${_layers_root}/windowed)
  file(REMOVE_RECURSE ${dir})
  get_target_property(core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(qt_root "")
  foreach(core_dir ${core_dirs})
    if(core_dir MATCHES "/QtCore$")
      get_filename_component(qt_root ${core_dir} DIRECTORY)
    endif()
  endforeach()
  # Headers the engine may reach through its own Qt modules keep their names.
  set(allowed "")
  foreach(module ${ZENTRIMO_ENGINE_QT_MODULES})
    file(GLOB names RELATIVE ${qt_root}/${module} ${qt_root}/${module}/*)
    list(APPEND allowed ${names})
  endforeach()
  file(GLOB modules RELATIVE ${qt_root} LIST_DIRECTORIES true ${qt_root}/Qt*)
  foreach(module ${modules})
    if(module IN_LIST ZENTRIMO_ENGINE_QT_MODULES OR NOT IS_DIRECTORY ${qt_root}/${module})
      continue()
    endif()
    file(GLOB names RELATIVE ${qt_root}/${module} ${qt_root}/${module}/*)
    foreach(name ${names})
      _zentrimo_write_stub(${dir}/${module}/${name} "${_layers_rule_qt}")
      # A module's own header ("QtWidgets") is named like its folder, which
      # engine targets do not have on their include path anyway.
      if(NOT name IN_LIST allowed AND NOT name IN_LIST modules)
        _zentrimo_write_stub(${dir}/${name} "${_layers_rule_qt}")
      endif()
    endforeach()
  endforeach()
  # Every header in every folder of the screens is windowed, but for the
  # screens' non-visual side (its model/ folders).
  file(GLOB_RECURSE windowed RELATIVE ${CMAKE_SOURCE_DIR}/src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/*/widgets/*.h ${CMAKE_SOURCE_DIR}/src/report/print/*.h
       ${CMAKE_SOURCE_DIR}/src/screens/*.h ${CMAKE_SOURCE_DIR}/src/app/*.h)
  _zentrimo_layer_headers(screens/model screens_model)
  foreach(header ${windowed})
    if(NOT header IN_LIST screens_model)
      _zentrimo_write_stub(${dir}/${header} "${_layers_rule_windowed}")
    endif()
  endforeach()
endfunction()
_zentrimo_make_windowed_stubs()

function(zentrimo_engine_library target folder)
  cmake_parse_arguments(L "" "" "ALLOW" ${ARGN})
  set(own_layer "")
  foreach(layer ${ZENTRIMO_ENGINE_LAYERS})
    _zentrimo_layer_folders(${layer} folders)
    if(folder STREQUAL "${CMAKE_SOURCE_DIR}/src/${folders}")
      set(own_layer ${layer})
    endif()
  endforeach()
  if(NOT own_layer)
    message(FATAL_ERROR "${target}: ${folder} is not the folder of an engine layer (${ZENTRIMO_ENGINE_LAYERS})")
  endif()
  set(stubs ${_layers_root}/${target})
  file(REMOVE_RECURSE ${stubs})
  foreach(layer ${ZENTRIMO_ENGINE_LAYERS})
    if(layer STREQUAL own_layer OR layer IN_LIST L_ALLOW)
      continue()
    endif()
    _zentrimo_layer_headers(${layer} headers)
    foreach(header ${headers})
      _zentrimo_write_stub(${stubs}/${header}
                           "${target} may include only ${L_ALLOW}: ${layer} is not below it (ARCHITECTURE.md)")
    endforeach()
  endforeach()
  file(MAKE_DIRECTORY ${stubs})
  target_include_directories(${target} BEFORE PRIVATE ${stubs} ${_layers_root}/windowed)

  file(GLOB own_files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layers)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DSTAMP=${stamp} "-DFILES=${own_files}"
                             -P ${CMAKE_SOURCE_DIR}/cmake/CheckEngineIncludes.cmake
                     DEPENDS ${own_files} ${CMAKE_SOURCE_DIR}/cmake/CheckEngineIncludes.cmake
                     COMMENT "Checking the includes of ${target}" VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)

  # Each header alone, with the library's include path (stubs first),
  # definitions and options; the library is not built without them.
  set(checks "")
  foreach(header ${own_files})
    if(header MATCHES "\\.h$")
      # Named by the header's path: the screens' model folders may share a name.
      file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/src ${header})
      string(REGEX REPLACE "\\.h$" ".cpp" name ${name})
      set(check ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers/${name})
      file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${header}\"\n")
      list(APPEND checks ${check})
    endif()
  endforeach()
  add_library(${target}_headers OBJECT ${checks})
  set_target_properties(${target}_headers PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_compile_options(${target}_headers PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
  add_dependencies(${target} ${target}_headers)
endfunction()
