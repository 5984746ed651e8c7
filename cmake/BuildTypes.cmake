# "Test" is the configuration ./test.sh builds: AddressSanitizer and UBSan,
# halting on the first error, with enough optimisation to keep the suite quick.
set(CMAKE_CONFIGURATION_TYPES Release Debug Test Tsan CACHE STRING "" FORCE)
set(_sanitize "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_TEST "-O1 -g ${_sanitize}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_TEST "${_sanitize}" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_TEST "${_sanitize}" CACHE STRING "" FORCE)
# "Tsan": ThreadSanitizer, for the test programs that run work on worker
# threads (zentrimo_add_test ... THREADS; the target zentrimo_thread_tests
# builds just those). It cannot be combined with AddressSanitizer, hence a
# configuration of its own.
set(_sanitize_threads "-fsanitize=thread -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_TSAN "-O1 -g ${_sanitize_threads}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_TSAN "${_sanitize_threads}" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_TSAN "${_sanitize_threads}" CACHE STRING "" FORCE)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
