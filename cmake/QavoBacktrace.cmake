# GCC's libbacktrace (libgcc-dev) names the frames of a stack trace from the debugging
# information. It comes with the compiler, not at a fixed place: the compiler says where.
# Sets QAVO_LIBBACKTRACE (the archive) and QAVO_LIBBACKTRACE_INCLUDE; without the library (a toolchain without GCC's, such as the
# Android NDK) traces name only what the dynamic linker can see, and QAVO_HAVE_LIBBACKTRACE is 0.
function(qavo_find_libbacktrace)
  if(DEFINED QAVO_LIBBACKTRACE)
    return()
  endif()
  set(found "")
  set(compilers ${CMAKE_C_COMPILER})
  if(NOT CMAKE_CROSSCOMPILING)
    list(APPEND compilers gcc)  # clang on the same machine links GCC's runtime anyway
  endif()
  foreach(compiler ${compilers})
    execute_process(COMMAND ${compiler} -print-file-name=libbacktrace.a
                    OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(IS_ABSOLUTE "${library}" AND EXISTS "${library}")
      get_filename_component(dir "${library}" DIRECTORY)
      if(EXISTS "${dir}/include/backtrace.h")
        set(found "${library}")
        break()
      endif()
    endif()
  endforeach()
  if(found)
    message(STATUS "Stack traces: libbacktrace at ${found}")
    # Only the header is taken from the compiler's own include folder, so that another
    # compiler (clang) does not pick up GCC's intrinsics headers from it.
    set(include "${CMAKE_BINARY_DIR}/libbacktrace-include")
    file(MAKE_DIRECTORY "${include}")
    file(COPY "${dir}/include/backtrace.h" "${dir}/include/backtrace-supported.h" DESTINATION "${include}")
    set(QAVO_LIBBACKTRACE "${found}" PARENT_SCOPE)
    set(QAVO_LIBBACKTRACE_INCLUDE "${include}" PARENT_SCOPE)
  else()
    message(STATUS "Stack traces: no libbacktrace; frames are named from exported symbols only")
    set(QAVO_LIBBACKTRACE "" PARENT_SCOPE)
    set(QAVO_LIBBACKTRACE_INCLUDE "" PARENT_SCOPE)
  endif()
endfunction()
qavo_find_libbacktrace()
