# "Test" is the configuration ./test.sh builds: AddressSanitizer and UBSan,
# halting on the first error, with enough optimisation to keep the suite quick.
set(CMAKE_CONFIGURATION_TYPES Release Debug Test CACHE STRING "" FORCE)
set(_sanitize "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_TEST "-O1 -g ${_sanitize}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_TEST "${_sanitize}" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_TEST "${_sanitize}" CACHE STRING "" FORCE)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
