# Build-wide flags and the helpers every component folder uses.

if(SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FUZZ needs clang (configure with CXX=clang++ CC=clang)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The label of a folder's tests is its path below the source root ("image",
# "platform/win", ...), so `ctest -L image` runs one component.
function(scandesk_folder_label out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

# scandesk_include_root(TARGET FOLDERS dir ...): TARGET's include root, a
# folder of the build tree holding only the named source folders (as links,
# by their path from the source root), so a file of TARGET or of anything
# linking it names "image/fax/fax_decoder.h" as everywhere else, while the
# folders of other libraries, and of layers above, are not found at all. A
# library linking another sees both roots; nothing sees the source root.
function(scandesk_include_root target)
  cmake_parse_arguments(R "" "" "FOLDERS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  foreach(folder ${R_FOLDERS})
    set(source ${CMAKE_SOURCE_DIR}/${folder})
    set(link ${root}/${folder})
    if(NOT IS_DIRECTORY ${source})
      message(FATAL_ERROR "${target}'s include root names ${folder}, which is no folder")
    endif()
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} current)
      if(current STREQUAL source)
        continue()
      endif()
      file(REMOVE ${link})
    endif()
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# scandesk_add_gtest(NAME SOURCES a.cpp ... [LIBS x ...] [TSAN] [LABELS label])
# A GoogleTest executable in <build>/tests, registered with ctest under the
# folder's label. TSAN marks the tests that the ThreadSanitizer build builds
# and runs; that build has no others.
function(scandesk_add_gtest name)
  if(FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "TSAN" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(TSAN AND NOT T_TSAN)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    SCANDESK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SCANDESK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  scandesk_folder_label(label)
  # One label: gtest_discover_tests of this CMake loses the rest of a list.
  if(T_LABELS)
    set(label ${T_LABELS})
  endif()
  # No test reaches the machine's own CUPS server (a real printer): the
  # printing tests start a private one and point CUPS_SERVER at it.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT 600
      ENVIRONMENT "CUPS_SERVER=${CMAKE_BINARY_DIR}/no-cups-server.sock")
endfunction()

# scandesk_add_fuzzer(NAME SOURCES a.cpp ... [LIBS x ...] [CORPUS dir])
# A libFuzzer target in <build>/fuzz. ctest runs it for FUZZ_SECONDS over a
# scratch copy of its seed corpus (label "fuzz").
set(FUZZ_SECONDS 30 CACHE STRING "How long ctest runs each fuzz target")
function(scandesk_add_fuzzer name)
  if(NOT FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(work ${CMAKE_BINARY_DIR}/fuzz/work/${name})
  set(seeds "")
  if(F_CORPUS)
    set(seeds ${F_CORPUS})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            sh -c "rm -rf '${work}' && mkdir -p '${work}' && exec \"$0\" -max_total_time=${FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 '${work}' ${seeds}"
            $<TARGET_FILE:${name}>)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 900)
endfunction()

# scandesk_restrict_exports(TARGET EXPORTS name ...) makes a shared library
# export exactly the named C symbols: a version script hides everything else,
# static libraries linked into it included.
function(scandesk_restrict_exports target)
  cmake_parse_arguments(R "" "" "EXPORTS" ${ARGN})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map)
  list(JOIN R_EXPORTS "; " names)
  # Written only when its text changes, so configuring again relinks nothing.
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global: ${names};\n  local: *;\n};\n" @ONLY)
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# scandesk_check_no_platform(TARGET LABEL): a test (label LABEL) that the
# target's ldd lists no library of the platform layer (libscandesk_*): the
# codecs' fuzz targets and benchmarks stand on the portable codec cores.
function(scandesk_check_no_platform target label)
  add_test(NAME ${label}.${target}.links_no_platform
    COMMAND sh -c "ldd \"$0\" && ! ldd \"$0\" | grep libscandesk_" $<TARGET_FILE:${target}>)
  set_tests_properties(${label}.${target}.links_no_platform PROPERTIES LABELS ${label})
endfunction()
