# corvane_library(NAME SOURCES file... [DEPENDS target...])
#
# One folder of src/, as the static library corvane_NAME.
function(corvane_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_library(corvane_${name} STATIC ${arg_SOURCES})
  target_link_libraries(corvane_${name} PUBLIC corvane_options ${arg_DEPENDS})
endfunction()

# corvane_test(NAME [PEERS] SOURCES file... [DEPENDS target...])
#
# The GoogleTest program NAME_test, as one CTest test: starting a process under Wine costs too
# much to do it for each case. With PEERS it can start real servers (tests/support/peer.h).
function(corvane_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PEERS" "" "SOURCES;DEPENDS")
  add_executable(${name}_test ${arg_SOURCES})
  target_link_libraries(${name}_test PRIVATE ${arg_DEPENDS} corvane_test_support gmock_main)
  if(WIN32)
    target_compile_options(${name}_test PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0 -Wa,-mbig-obj>)
  else()
    target_compile_options(${name}_test PRIVATE -O0)
  endif()
  if(arg_PEERS)
    set(wrapper /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/support/with_peers.py)
  endif()
  add_test(NAME ${name}
           COMMAND ${wrapper} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}_test>
                   --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()
