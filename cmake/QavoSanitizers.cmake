# GCC's flow analysis reports false "may be used uninitialized" warnings inside the standard
# library once sanitizers instrument it; those builds check memory at run time instead.
if(NOT QAVO_SANITIZE STREQUAL "" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()

if(QAVO_SANITIZE STREQUAL "address")
  # Without the vptr check: GLib's pkg-config links programs with --export-dynamic, so
  # JavaScriptCore's own shared_ptr releases resolve to our instrumented copies of libstdc++'s
  # inline code, whose check cannot see WebKit's type information and reports its sound
  # objects as having no vptr.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
elseif(QAVO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # GCC warns that TSan cannot see std::atomic_thread_fence, which Asio's socket operations use
  # (the sandbox's transport); TSan still sees the atomics and locks that order those handlers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
elseif(NOT QAVO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "QAVO_SANITIZE must be empty, address or thread")
endif()
