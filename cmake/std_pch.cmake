# Nearly every file of the core includes the same standard headers, and parsing them is half of
# compiling such a file at -Og: they are parsed once, and the libraries reuse that. GCC takes a
# precompiled header only where every macro defined for it is defined alike and the code model
# is the same, so it is made in a target of its own that defines none, and only the plain static
# libraries and programs take it: not the FFmpeg module (position-independent), what speaks or
# links Qt (its own flags, and the window its own precompiled header) or uses OpenMP, nor a file
# compiled with options of its own.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/std_pch.cpp CONTENT "")
add_library(kestrin_std_pch OBJECT ${CMAKE_BINARY_DIR}/std_pch.cpp)
target_precompile_headers(kestrin_std_pch PRIVATE
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <filesystem> <functional> <limits>
  <memory> <mutex> <optional> <span> <string> <string_view> <vector>)

get_property(kestrin_pch_candidates GLOBAL PROPERTY KESTRIN_HEADER_TARGETS)
foreach(t IN LISTS kestrin_pch_candidates)
  get_target_property(type ${t} TYPE)
  get_target_property(speaks ${t} KESTRIN_SPEAKS)
  get_target_property(own ${t} PRECOMPILE_HEADERS)
  get_target_property(pic ${t} POSITION_INDEPENDENT_CODE)
  if(NOT (type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE") OR speaks OR own OR pic)
    continue()
  endif()
  get_target_property(links ${t} LINK_LIBRARIES)
  # kestrin, the window's program, compiles with Qt's flags.
  if(t STREQUAL "kestrin" OR "OpenMP::OpenMP_CXX" IN_LIST links)
    continue()
  endif()
  target_precompile_headers(${t} REUSE_FROM kestrin_std_pch)
  get_target_property(sources ${t} SOURCES)
  get_target_property(folder ${t} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
    get_source_file_property(options ${source} TARGET_DIRECTORY ${t} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  # A header that stops fitting is a slower build, not a broken one: said aloud.
  target_compile_options(${t} PRIVATE -Winvalid-pch)
endforeach()
