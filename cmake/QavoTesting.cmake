include(GoogleTest)

# qavo_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...])
# Builds one GoogleTest executable into build/bin and registers it with CTest as a
# single test carrying the given labels (unit, jvm, e2e).
function(qavo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qavo_engine_testing GTest::gtest GTest::gmock GTest::gtest_main
                                        qavo_warnings)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600)
  qavo_register_test_target(${name} ${ARG_LABELS})
  # Under ASan a JVM's own use of SIGSEGV (implicit null checks, safepoints) must reach the
  # VM's handler, and the VM's allocations are not ours to leak-check.
  if("jvm" IN_LIST ARG_LABELS AND QAVO_SANITIZE STREQUAL "address")
    list(APPEND ARG_ENVIRONMENT "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0")
  endif()
  if(ARG_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

# Records a test executable under its labels, so that a build can make just the tests of one
# label (sanitizer builds build only what their tests need).
function(qavo_register_test_target target)
  foreach(label ${ARGN})
    set_property(GLOBAL APPEND PROPERTY QAVO_TESTS_${label} ${target})
  endforeach()
endfunction()

# Called once at the end of the top-level list: one aggregate target per label.
function(qavo_add_label_targets)
  foreach(label unit jvm e2e tsan)
    get_property(targets GLOBAL PROPERTY QAVO_TESTS_${label})
    add_custom_target(tests_${label})
    if(targets)
      add_dependencies(tests_${label} ${targets})
    endif()
  endforeach()
endfunction()

# qavo_find_executables(<out> <regex>): the executable targets of the whole project whose names
# match, so that checks over a kind of program (fuzz targets, benchmarks) find new ones by themselves.
# Call it once every target is defined (cmake_language(DEFER) at the top-level directory's end).
function(qavo_find_executables out regex)
  set(found "")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE" AND target MATCHES "${regex}")
        list(APPEND found ${target})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
