# Run by the build for each engine library (see Layers.cmake): refuses an
# include written relative to the file's own folder that leads into a
# windowed folder or out of the library's folder.
foreach(file ${FILES})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(widgets/|print/|\\.\\./)")
  if(lines)
    list(GET lines 0 line)
    message(FATAL_ERROR "${file}: ${line}\nEngine libraries cannot include a window, dialog or screen header "
                        "(see ARCHITECTURE.md).")
  endif()
endforeach()
file(WRITE ${STAMP} "")
