# The one set of compile options every target of the project gets (linked
# into every target through link_libraries in the top CMakeLists):
# - warnings: -Wall -Wextra -Wpedantic -Wshadow and a few more that catch real
#   faults; -Wconversion is left out because the fixed record layouts and the
#   int/qsizetype mix of Qt would bury the code in casts, and
#   -Wno-unused-parameter keeps the named parameters of the screens' virtual
#   hooks that do nothing in the base;
# - -Werror in the test configurations (Test, Tsan), so ./test.sh and CI refuse
#   a warning;
# - the Qt defines the project agrees on: no Qt keywords (signals/slots are
#   Q_SIGNALS/Q_SLOTS/Q_EMIT), no silent byte-array or URL conversions.
add_library(zentrimo_options INTERFACE)
target_compile_options(zentrimo_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-qual -Wformat=2 -Wno-unused-parameter
  $<$<CONFIG:Test,Tsan>:-Werror>)
target_compile_definitions(zentrimo_options INTERFACE
  QT_NO_KEYWORDS QT_NO_CAST_FROM_BYTEARRAY QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
